#pragma once
// The shared state: `global` (the one state table every screen reads), the screen and device
// globals, the ad flags and the start-up's other globals. They live in a runtime service, so each
// run (and each test) has its own, built fresh by buildGlobal().
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/files/files.h"
#include "engine/runtime/runtime.h"
#include "libAdmob/adsSetup.h"
#include "libraries/libFunction/libFunction.h"

namespace libKeyboard {
class Keyboard;
}

namespace game {

// The settings record saved in setting.sys. Keys a stored file brought in that the game does not
// use are kept (as their JSON text) and written back.
struct Setting {
    bool isMusic = true;
    double volumeMusic = 1;
    bool isSound = true;
    double volumeSound = 1;
    std::string language = "vi";
    bool isVibrate = true;
    bool isJoystickController = false;
    std::map<std::string, std::string> otherKeys;
};

// The first-run record saved in data_game.sys.
struct DataGameRecord {
    bool isFirstGame = true;
    std::map<std::string, std::string> otherKeys;
};

// One level's progress, in the list saved in data_level.sys. Other keys of a stored record are kept.
struct LevelProgress {
    int id = 0;
    bool isActive = false;
    int star = 0;
    double score = 0;
    std::map<std::string, std::string> otherKeys;
};

struct SoundList {
    std::vector<std::string> bg, effect;
};

// The six bitmap fonts by their display names (registered with the bitmap-font library).
struct BmfFonts {
    std::string arial = "Arial", arial_bold = "Arial Bold", uvn_dalat = "UVN DaLat",
                uvn_thangvu = "UVN ThangVu", uvn_butlong = "UVN ButLong", uvn_butlong2 = "UVN ButLong2";
};

struct NameCharacters {
    std::string birdmale = "Tarrik", birdfemale = "Dide", birdbaby = "Duzav, Lyly, Ammy", bat = "Wampi",
                cat = "Timao", dino = "Wodadino", gecko = "Geckoro", hawk = "Kore", mouse = "Giras",
                scorpion = "Sioni", snake = "Cobi", spider = "Pedo";
};

struct Global {
    libFunction::TimerList timer;
    BmfFonts bmf;
    std::string folder_audio = "mp3", ext_audio = ".mp3";
    std::map<std::string, engine::SoundHandle> audio; // null: the file could not be loaded
    SoundList list_audio, list_audio2;
    std::string datagameFile = "data_game.sys", settingFile = "setting.sys", levelFile = "data_level.sys";
    std::string url_server;
    bool isShowOverlay = false, isShowPopup = false, isPause = false, isShowScene = false,
         isController = false;
    NameCharacters nameCharacters;
    int ScoreLife = 1000, numLife = 3;
    DataGameRecord DataGame;
    bool isImmortal = false, isLifeInfinite = false;
    int levelSelected = 2, Level = 1, Star = 0;
    double Score = 0, TotalScore = 0;
    double music_volume_max = 1, sound_volume_max = 1;
    Setting setting;
    std::optional<std::vector<LevelProgress>> levelData; // unset until the save files are restored

    // Resets the progress fields and tester switches; the next start is a first run.
    void setDataDefault();
    // Every setting back to its default.
    void setSettingDefault();
};

// Screen globals (_W, _H, ...), named without the leading underscore that C++ reserves.
struct Screen {
    double W = 1280, H = 720, CX = 640, CY = 360;
    double WD = 720, HD = 1280, CW = 1280, CH = 720;
    double OX = 0, OY = 0;
    double dxScale = 1, dyScale = 1, dScale = 0;
    std::string currentOrientation = "landscapeRight";
};

// Device globals, filled once at start-up.
struct Device {
    std::string Device_ID, Device_Name, Platform_Name, Platform, Resolution, ChipSet, TypeDevice;
    double InchesScreen = 0;
    bool IsApple = false;
};

// The ad flags (the ad library's own record): the configuration reply replaces them.
using AdFlags = libAdmob::AdFlags;

// Everything of one run that the game keeps in globals.
struct GameState : engine::Service {
    explicit GameState(engine::Runtime&) {}
    Global global;
    Screen screen;
    Device device;
    AdFlags ads;
    std::string version = "1.0.3";
    std::string FB_APP_ID;
    int APP_ID_ACTIVITY = 5;
    engine::Folder dirFileSave = engine::Folder::Documents;
    bool isSound = true; // copy of the setting after each read and successful save; nothing reads it
    std::string exitKey = "back";
    std::string imageSplashScreen = "wex2017logo.png";
    std::string linkadsbrindlewick;
    engine::ObjectPtr BackgroundMain;
    // The shared boxes' answers to the global listeners; the boxes wire these when they are built.
    std::function<bool()> controlBackPressed;
    // A global on-screen keyboard, when one is set (nothing in the game sets it); the back key
    // hides it and orientation changes reach it.
    std::weak_ptr<libKeyboard::Keyboard> Key_board;
    std::function<void(const std::string&)> controlSetOrientation;
    std::shared_ptr<class BackgroundGroup> GroupBackground;
    // --play N: the level the run enters right after the loading scene (0: the usual road).
    int playLevel = 0;
};

GameState& state();
inline Global& global() {
    return state().global;
}
inline Screen& screen() {
    return state().screen;
}

// Fills the device globals from the platform (step 8 of the start-up).
void fillDeviceGlobals();
// Builds `global` with its defaults (step 11 of the start-up): reads the platform name. The widget
// library's defaults (libUI::defaults()) are set from it here too.
void buildGlobal();

} // namespace game
