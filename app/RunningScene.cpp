#include "RunningScene.h"

void RunningScene::start(ImageControl& image, Platform& platform, const Overrides& overrides,
                         FrameClock::Action over,
                         std::function<void(const std::string&)> unreadable) {
    settings = std::make_unique<SettingsFileStore>(platform.files, platform.userValues);
    SettingsStore* source = settings.get();
    if (unreadable) {
        readOrDefaults = std::make_unique<DefaultsWhenUnreadable>(*settings, std::move(unreadable));
        source = readOrDefaults.get();
    }
    current = std::make_unique<TOrvane>(&image, platform.processors, *source);
    overrides.applyTo(*current);
    clock.start(platform.timers, image, [this] { current->step(); }, std::move(over));
}

void RunningScene::stop() {
    clock.stop();
    current.reset();
}

void RunningScene::resized() {
    if (current)
        current->layoutMoons();
}
