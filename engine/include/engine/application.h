// The application object: the game derives it once; the host platform creates it when the drawing
// surface is first ready and calls its handlers on launch, background, foreground and destruction.
#pragma once

namespace eng {

class Application {
public:
    static Application* instance();

    // Starts the application: calls applicationDidFinishLaunching once.
    int run();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual ~Application();

protected:
    Application();
};

// Destroys the application object (its destructor runs the game's shutdown); the host calls it at the end.
void deleteApplication();

} // namespace eng
