/*
 * Numbers objects from 1 and clears the shared handle on destruction, which empties every Ref.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), handle_(std::make_shared<detail::Handle>()) {
    handle_->target = this;
}

Object::~Object() { handle_->target = nullptr; }

}  // namespace engine
