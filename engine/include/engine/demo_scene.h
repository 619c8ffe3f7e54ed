// The layer's demo scene: atlas sprites in a batch, Latin and CJK labels, a digit label, a menu and
// running actions. Reached only by the desktop host's --demo flag; tests and the benchmark use it.
#pragma once

namespace eng {

class Scene;

// Loads "demo/demo.plist" and builds the scene (960x640 design points); null when its content is missing.
Scene* createDemoScene();

} // namespace eng
