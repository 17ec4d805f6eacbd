// The bound on every wait for the driver.  A driver's own time-outs are
// asked for, but some ignore them and others count only the server's
// time (see docs/wkorvo32.md), so every call runs on the session's
// thread and the caller waits for it at most our bound.  A call past the
// bound is left to the driver: the session is closed for the caller, and
// its thread frees the handles if the driver ever returns.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "odbc/engine.h"

namespace korvo::odbc {

struct CallThread::State {
    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> job;
    bool hasJob = false;
    bool done = false;
    bool stop = false;
    bool abandoned = false;
    std::exception_ptr failure;
    std::thread::id id;
    std::thread thread;
};

namespace {

void Serve(const std::shared_ptr<CallThread::State> &state) {
    std::unique_lock<std::mutex> hold(state->lock);
    for (;;) {
        state->changed.wait(hold, [&] { return state->hasJob || state->stop; });
        if (!state->hasJob) return;
        std::function<void()> job = std::move(state->job);
        hold.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        // What the job holds goes before the caller hears of its end: the
        // caller may then drop the last hold on the session.  Past an
        // abandonment this may end the session here, on its own thread.
        job = nullptr;
        hold.lock();
        state->failure = failure;
        state->hasJob = false;
        state->done = true;
        state->changed.notify_all();
    }
}

}  // namespace

CallThread::CallThread() : state_(std::make_shared<State>()) {
    state_->thread = std::thread(Serve, state_);
    state_->id = state_->thread.get_id();
}

CallThread::~CallThread() {
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->stop = true;
        state_->changed.notify_all();
    }
    // Ended on its own thread (the last hold on the session was an
    // abandoned job's), or left to a driver that has not returned.
    if (std::this_thread::get_id() == state_->id || state_->abandoned) {
        state_->thread.detach();
    } else {
        state_->thread.join();
    }
}

bool CallThread::Stuck() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->abandoned;
}

bool CallThread::OnThread() const { return std::this_thread::get_id() == state_->id; }

void CallThread::Run(const std::function<void()> &job, int seconds) {
    std::unique_lock<std::mutex> hold(state_->lock);
    if (state_->abandoned) Fail("the server did not answer before: the connection is closed");
    state_->job = job;
    state_->hasJob = true;
    state_->done = false;
    state_->failure = nullptr;
    state_->changed.notify_all();
    // In the wait box's slices (engine_common/wait_watch.h); a cancelled call is
    // left to the driver as one past the bound is.
    auto slice = [&](int milliseconds) {
        return state_->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return state_->done; })
                   ? 1
                   : 0;
    };
    if (WaitInSlices(seconds * 1000, slice, [&] { state_->abandoned = true; }) == 0) {
        state_->abandoned = true;
        Fail(NoAnswerWithin(seconds));
    }
    if (state_->failure) std::rethrow_exception(std::exchange(state_->failure, nullptr));
}

}  // namespace korvo::odbc
