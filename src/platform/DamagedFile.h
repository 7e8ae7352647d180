#pragma once
// The operator's files (the accounting in menu.json, the access codes in settings.json) are
// records nobody may lose. One that we cannot read is never written over: it moves aside under
// a name no file has yet, the game goes on with defaults, and the log says where it went.
#include <optional>
#include <string>
#include <string_view>

namespace coral {

class DataFolder;

// True when something stands under that name, readable or not (a folder counts too).
bool DataFileExists(const DataFolder& folder, std::string_view name);

// The whole file, or nothing when it cannot be read, whatever the reason (a folder standing
// under its name makes the stream library throw rather than fail).
std::optional<std::string> ReadDataFile(const DataFolder& folder, std::string_view name);

// Moves the file to "<stem>.damaged-<n><extension>" with the first n that is free and returns
// the new full path; nothing when it could not be moved, in which case it is still in place
// and the caller must not write over it.
std::optional<std::string> KeepDamagedFile(const DataFolder& folder, std::string_view name);

// The same name, but a copy: for a file its reader still takes what it can from, which the game
// will write over later.
std::optional<std::string> CopyDamagedFile(DataFolder& folder, std::string_view name);

}  // namespace coral
