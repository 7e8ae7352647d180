#pragma once
// Frame-spanning routines: a C++ coroutine that a component starts and the scene resumes
// once per frame, after the updates. Inside one, `co_await NextFrame{}` waits for the next
// frame and `co_await WaitSeconds{0.5F}` for that much scaled game time.
#include <coroutine>
#include <exception>
#include <utility>

namespace coral {

struct NextFrame {};
struct WaitSeconds {
    float fSeconds = 0.0F;
};

class Routine {
public:
    struct promise_type {
        float m_fWait = 0.0F;  // scaled seconds to wait before the next resume, as last asked
        std::exception_ptr m_pError;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { m_pError = std::current_exception(); }
        std::suspend_always await_transform(NextFrame) {
            m_fWait = 0.0F;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            m_fWait = w.fSeconds;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_h(h) {}
    Routine(Routine&& other) noexcept : m_h(std::exchange(other.m_h, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_h = std::exchange(other.m_h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_h); }
    bool Done() const { return !m_h || m_h.done(); }
    Handle Get() const { return m_h; }

private:
    void Reset() {
        if (m_h) m_h.destroy();
        m_h = {};
    }
    Handle m_h;
};

}  // namespace coral
