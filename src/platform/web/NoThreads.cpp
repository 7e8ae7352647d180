// A page without shared memory has no threads: emscripten's stand-in for pthread_create
// never runs the thread, so a std::async of the launch::async kind waits forever. Here a
// "thread" runs to its end inside the call that starts it, and joining or detaching it is
// already done. What the game hands a thread (making its sounds ahead) is then made at once,
// in order, and the game plays the same.
#include <pthread.h>

#include <algorithm>
#include <cstring>

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* /*attr*/, void* (*start)(void*), void* arg) {
    // A handle that is not the null one, or std::thread takes the thread for never started.
    static unsigned long s_nCount = 0;
    ++s_nCount;
    *thread = pthread_t{};
    std::memcpy(thread, &s_nCount, std::min(sizeof *thread, sizeof s_nCount));
    start(arg);
    return 0;
}

int pthread_detach(pthread_t /*thread*/) { return 0; }

int pthread_join(pthread_t /*thread*/, void** result) {
    if (result != nullptr) *result = nullptr;
    return 0;
}

}  // extern "C"
