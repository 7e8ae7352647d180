#pragma once
// What a back end keeps beside an engine resource (a texture, a sound chunk). It is freed
// with the resource, so releasing an image also releases its texture.
namespace coral {

class BackendResource {
public:
    virtual ~BackendResource() = default;
};

}  // namespace coral
