#include "scripts/class/global.h"

#include "engine/settings/settings.h"
#include "libraries/libUI/libUI.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace game {

GameState& state() {
    return rt().service<GameState>();
}

void Global::setDataDefault() {
    isImmortal = false;
    isLifeInfinite = false;
    levelSelected = 2;
    Level = 1;
    Star = 0;
    Score = 0;
    TotalScore = 0;
    DataGame.isFirstGame = true;
}

void Global::setSettingDefault() {
    Setting fresh;
    fresh.volumeMusic = music_volume_max;
    fresh.volumeSound = sound_volume_max;
    // Keys a stored file brought in stay: they are not settings of ours to reset.
    fresh.otherKeys = std::move(setting.otherKeys);
    setting = std::move(fresh);
}

void fillDeviceGlobals() {
    auto& d = state().device;
    const auto& cfg = rt().config();
    d.Platform_Name = cfg.platform;
    d.Platform = cfg.platform;
    d.Device_Name = "";
    d.Device_ID = "";
    d.ChipSet = "";
    d.Resolution = std::to_string(static_cast<int>(cfg.contentWidth)) + "x" +
                   std::to_string(static_cast<int>(cfg.contentHeight));
    // Only the Android platform reports the display's size in inches.
    d.InchesScreen = 0;
    d.TypeDevice =
        d.Device_Name.find("iPad") != std::string::npos || d.InchesScreen >= 7 ? "tablet" : "phone";
    d.IsApple = d.Platform_Name == "iPhone OS" || d.Platform_Name == "tvOS";
}

void buildGlobal() {
    auto& st = state();
    auto& settings = rt().service<engine::Settings>();
    const std::string& platform = st.device.Platform_Name;
    st.FB_APP_ID = settings.get(setting::SocialAppId);
    // The feed's application id: 5 unless the settings name another whole number.
    if (std::string id = settings.get(setting::FeedAppId);
        !id.empty() && id.size() < 9 && id.find_first_not_of("0123456789") == std::string::npos)
        st.APP_ID_ACTIVITY = std::stoi(id);
    st.dirFileSave = platform == "tvOS" ? engine::Folder::Temporary : engine::Folder::Documents;

    Global g;
    if (platform == "WinPhone") g.folder_audio = "ogg", g.ext_audio = ".ogg";
    g.list_audio.bg = {"main"};
    g.list_audio.effect = {"click", "efbg1", "typing_keyboard", "fly", "fly2"};
    g.list_audio2.effect = {"star0",
                            "star1",
                            "star2",
                            "star3",
                            "score",
                            "combo1",
                            "combo2",
                            "combo3",
                            "complete",
                            "complete2",
                            "completed",
                            "fail",
                            "revived",
                            "die",
                            "coin",
                            "item",
                            "checkpoint",
                            "collide_screen",
                            "collide_screen2",
                            "peck",
                            "beging_peck",
                            "earthquake1",
                            "earthquake2",
                            "bird_collider",
                            "throw_away",
                            "mission_complete",
                            "babybird_1"};
    g.url_server = settings.get(setting::PhoneServiceUrl);
    g.setDataDefault();
    g.setSettingDefault();
    st.global = std::move(g);
    // The widgets' own defaults come from here: the toast's and text field's font, and the sound
    // setting read afresh at each sound, so a change in the settings screen silences them at once.
    libUI::defaults() = {.font = st.global.bmf.arial, .soundOn = [] { return global().setting.isSound; }};
}

} // namespace game
