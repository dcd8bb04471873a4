/*
 * Registers "engine-test" with a factory that makes a new SampleScene per call.
 */
#include "shell/scenes.hpp"

#include "shell/sampleScene.hpp"

namespace shell {

void registerScenes(engine::Runtime& rt) {
    rt.scenes().registerScene("engine-test", [&rt] { return std::make_unique<SampleScene>(rt); });
}

}  // namespace shell
