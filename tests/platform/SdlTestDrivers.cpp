// SDL in these tests never needs a display or a sound card: the dummy drivers, unless the
// caller chose others.
#include <cstdlib>

namespace {
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};
const DummyDrivers g_Drivers;
}  // namespace
