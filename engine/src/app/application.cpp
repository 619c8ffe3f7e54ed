// The one application object of the process.
#include "engine/application.h"

#include "engine/log.h"

namespace eng {
namespace {
// Keeps a plain pointer to the newest application object, which instance() returns and
// deleteApplication() deletes.
Application* g_application = nullptr;
}

Application::Application() {
    if (g_application)
        log("Application: a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // An object that was already replaced must not clear the pointer to its successor.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::instance() {
    return g_application;
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

void deleteApplication() {
    delete g_application;
}

} // namespace eng
