// Routines: C++20 coroutines that the world resumes once a frame, after the
// scheduled calls.
//
//   Coroutine Fade() {
//     for (int i = 0; i < 10; ++i) { Step(i); co_await Wait(0); }
//   }
//   StartCoroutine(Fade());   // or StartCoroutine("Fade") when declared
//
// Wait(0) resumes on the next frame whatever the time scale; a positive wait
// counts scaled time, so it stands still while the time scale is 0.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rookshot {

// The lower-case names below are the ones the language's coroutine protocol
// looks for.
// NOLINTBEGIN(readability-identifier-naming)
class Coroutine {
 public:
  struct promise_type {
    // Earliest frame and scaled clock at which the routine may go on.
    int64_t resumeFrame = 0;
    double resumeTime = 0;
    std::exception_ptr error;

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Coroutine& operator=(Coroutine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() {
    if (handle_) handle_.destroy();
  }

  bool Valid() const { return static_cast<bool>(handle_); }
  // Hands the frame over to the caller, who must destroy it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Coroutine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// co_await Wait(seconds): go on after `seconds` of scaled time, and never in
// the same frame.
struct Wait {
  explicit Wait(float waitSeconds) : seconds(waitSeconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle handle) const noexcept;
  void await_resume() const noexcept {}

  float seconds;
};

// NOLINTEND(readability-identifier-naming)

// Names a started routine, for StopCoroutine.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace rookshot
