// The application object: the host platform creates it when the drawing surface is first ready and
// calls its launch, background and foreground handlers.
#pragma once

#include "engine/application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
