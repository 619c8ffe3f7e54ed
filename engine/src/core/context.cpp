// The context: made on first use and never destroyed, so nodes released while statics go away still
// reach the scheduler and the action manager.
#include "engine/context.h"

#include "engine/action_manager.h"
#include "engine/scheduler.h"
#include "engine/touch_dispatcher.h"

namespace eng {

Context& Context::instance() {
    static Context* context = new Context();
    return *context;
}

Context::Context()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()) {}

Context::~Context() = default;

} // namespace eng
