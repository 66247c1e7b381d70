// The texts of every screen, box and banner in both languages.
#include "scripts/class/language.h"

#include "engine/runtime/runtime.h"
#include "libraries/libString/libString.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace language {
namespace {

// The two language tables of one run. Both start empty, so until load() has filled them get()
// answers every key with an empty text.
struct Texts : engine::Service {
    explicit Texts(engine::Runtime&) {}
    Table en, vi;
    // Only load() sets this. get() and table() do not look at it, so code that needs real texts
    // has to ask loaded() or call load() first.
    bool loaded = false;
};
Texts& texts() {
    return rt().service<Texts>();
}

// One row of the text list, with both languages side by side so that load() fills the two tables
// with the same keys. A row written with only one text is still valid C++ and leaves vi empty,
// which get() then returns as an empty text.
struct Entry {
    // A bare pointer is enough because the rows give string literals, which live as long as the
    // program.
    const char* key;
    // Owned strings, because txt_protect_female is built at run time and because load() moves the
    // texts out of the row.
    std::string en, vi;
};

// Builds the full list afresh on each call. Marks such as {1} and {2} stay in the texts until
// get() fills them, so a mark must keep its meaning in both languages: go_to_facebook_device takes
// the address as {1} and the code as {2}. description_birdfemale names the female {2} and the male
// {1}, so its caller must pass both names in that order. A new key must hold no dot, since get()
// cuts the key there, and must not repeat an earlier one, since the later row would replace it.
std::vector<Entry> entries(const std::string& female) {
    return {
        {"language_name", "ENGLISH", "TIẾNG VIỆT"},
        {"titlegame", "TARRIK ZUVE", "TARRIK ZUVE"},
        {"exit", "Do you sure you want to quit?", "Bạn có chắc chắn là muốn thoát?"},
        {"press_back_again", "Press BACK button again to exit", "Nhấn nút BACK lần nữa để thoát"},
        {"network_error", "Network error. Please check your connection!",
         "Lỗi kết nối mạng. Xin vui lòng kiểm tra kết nối mạng của bạn!"},
        {"server_error", "The system is having maintenance. Please try again in a few minutes!",
         "Hệ thống đang bảo trì. Xin vui lòng thử lại sau ít phút!"},
        {"unknown_error", "An error has occurred, please try again!",
         "Đã xảy ra lỗi không thể xác định được, xin vui lòng thử lại!"},
        {"not_get_data", "Unable to get data from server. Please try again!",
         "Không lấy được dữ liệu từ máy chủ. Xin vui lòng thử lại!"},
        {"not_connect_server", "Unable to connect to server", "Không thể kết nối với máy chủ."},
        {"reset_data", "Are you sure you want to reset data? All your progress will be lost.",
         "Bạn có chắc chắn muốn thiết lập lại dữ liệu? Tất cả các tiến trình trò chơi của bạn sẽ bị mất."},
        {"find_exit", "FIND A WAY OUT OF THE CAVE TO COMPLETE THIS LEVEL",
         "HÃY TÌM LỐI THOÁT AN TOÀN ĐỂ HOÀN THÀNH MÀN CHƠI!"},
        {"collect_items",
         "YOU NEED TO COMPLETE COLLECTION {1} {2} AND FIND THE SAFE ESCAPE TO COMPLETE THIS LEVEL",
         "BẠN CẦN THU THẬP ĐỦ {1} {2} VÀ TÌM LỐI THOÁT AN TOÀN ĐỂ HOÀN THÀNH MÀN CHƠI"},
        {"protect_completed", "PROTECT {1} TO COMPLETE THIS LEVEL",
         "HÃY BẢO VỆ {1} AN TOÀN ĐỂ HOÀN THÀNH MÀN CHƠI"},
        {"warning_on_door",
         "YOU NEED TO COMPLETE COLLECTION {1} {2} AND FIND THE SAFE ESCAPE TO COMPLETE THIS LEVEL",
         "BẠN CẦN THU THẬP ĐỦ {1} {2} ĐỂ HOÀN THÀNH MÀN CHƠI"},
        {"feature_comingsoon", "This feature will soon be available in the next version!",
         "Tính năng sẽ sớm có mặt trong phiên bản kế tiếp!"},
        {"login_error", "Facebook login error, please try again!",
         "Lỗi đăng nhập Facebook, vui lòng thử lại lần nữa!"},
        {"can_not_get_info_user", "Unable to get the user information.",
         "Không thể lấy thông tin người dùng."},
        {"can_not_get_list_friend", "Unable to get the list friends.", "Không thể lấy danh sách bạn bè."},
        {"expires_login_device", "Facebook login code from the device has expired.",
         "Mã đăng nhập Facebook từ thiết bị đã hết hạn."},
        {"go_to_facebook_device", "Please go to\n{1}\nand enter the following code:\n{2}",
         "Hãy vào\n{1}\nvà nhập mã sau:\n{2}"},
        {"login_success", "Facebook login success!!!", "Đăng nhập thành công trên Facebook!"},
        {"logout", "Facebook has been logout!!!", "Facebook đã được đăng xuất!"},
        {"txt_success", "SUCCESS", "THÀNH CÔNG"},
        {"txt_login_facebook", "LOGIN FB", "ĐĂNG NHẬP FB"},
        {"txt_error", "ERROR", "LỖI"},
        {"txt_facebookconnect", "Facebook connecting...", "Đang kết nối Facebook..."},
        {"txt_writesomething", "Write something...", "Viết một cái gì đó..."},
        {"txt_writecomment", "Write comment...", "Viết bình luận..."},
        {"txt_skip", "SKIP", "BỎ QUA"},
        {"txt_exit", "EXIT", "THOÁT"},
        {"txt_replay", "REPLAY", "CHƠI LẠI"},
        {"txt_next", "NEXT", "TIẾP THEO"},
        {"txt_level_complete", "LEVEL COMPLETE", "HOÀN THÀNH"},
        {"txt_gameover", "GAMEOVER", "THUA CUỘC"},
        {"txt_musicon", "TURN ON MUSIC", "BẬT NHẠC NỀN"},
        {"txt_musicoff", "TURN OFF MUSIC", "TẮT NHẠC NỀN"},
        {"txt_soundon", "TURN ON SOUND", "BẬT ÂM THANH"},
        {"txt_soundoff", "TURN OFF SOUND", "TẮT ÂM THANH"},
        {"txt_about", "ABOUT", "THÔNG TIN"},
        {"txt_resetdata", "RESET DATA", "ĐẶT LẠI DỮ LIỆU"},
        {"txt_level", "LEVEL", "MÀN"},
        {"txt_stars", "STARS", "SAO"},
        {"txt_score", "SCORE", "ĐIỂM"},
        {"txt_highscore", "HIGH SCORE", "ĐIỂM CAO"},
        {"txt_good", "GOOD", "TỐT"},
        {"txt_excellent", "EXCELLENT", "XUẤT SẮC"},
        {"txt_awesome", "AWESOME", "TUYỆT VỜI"},
        {"txt_checkpoint", "CHECKPOINT", "CHECKPOINT"},
        {"txt_resume", "RESUME", "TIẾP TỤC"},
        {"txt_back", "BACK", "TRỞ VỀ"},
        {"txt_theend", "THE END", "HẾT"},
        {"txt_mission_complete", "MISSION COMPLETE", "HOÀN THÀNH NHIỆM VỤ"},
        {"txt_diamond", "DIANMOND", "VIÊN NGỌC"},
        {"txt_straw", "STRAW", "BÓ RƠM"},
        {"txt_worm", "WORM", "CON SÂU"},
        {"txt_protect_straw", "STRAW", "NHỮNG BÓ RƠM"},
        {"txt_protect_female", female, female},
        {"txt_protect_egg", "EGGS", "NHỮNG QUẢ TRỨNG"},
        {"txt_protect_bird", "YOUNG BIRDS", "NHỮNG CON CHIM NON"},
        {"txt_saveme", "SAVE ME", "SAVE ME?"},
        {"txt_preamble", "Introduction", "Giới thiệu"},
        {"txt_ok", "OK", "ĐỒNG Ý"},
        {"txt_cancel", "CANCEL", "HỦY BỎ"},
        {"txt_warning", "WARNING", "CẢNH BÁO"},
        {"txt_quitgame", "QUIT GAME", "THOÁT GAME"},
        {"txt_comingsoon", "Coming soon", "Sớm có mặt"},
        {"txt_loading", "Loading...", "Đang tải..."},
        {"txt_life_infinite", "CHEAT 1", "BẬT BẤT TỬ"},
        {"txt_unlock_level", "CHEAT 2", "MỞ TẤT CẢ LEVEL"},
        {"txt_immortal", "CHEAT 3", "BẬT XUYÊN TƯỜNG"},
        {"description_birdmale",
         "{1} is a young migratory bird with a brave heart. Each winter {1} flies south over caves and "
         "mountains. This year {1} has one more reason to fly: love.",
         "{1} là một chú chim di cư trẻ tuổi có trái tim dũng cảm. Mỗi mùa đông {1} bay về phương nam qua "
         "hang động và núi cao. Năm nay {1} có thêm một lý do để bay: tình yêu."},
        {"description_birdfemale",
         "{2} is the gentlest bird of the flock and the one {1} loves. {2} dreams of a warm nest and a "
         "family of their own.",
         "{2} là cô chim dịu dàng nhất đàn và là người mà {1} yêu thương. {2} mơ về một tổ ấm và một gia "
         "đình nhỏ của riêng mình."},
        {"description_birdbaby",
         "The three young birds of {1} and {2}, small but full of curiosity. They cannot fly far yet and "
         "need their parents to keep them safe.",
         "Ba chú chim non của {1} và {2}, nhỏ bé nhưng đầy tò mò. Chúng chưa thể bay xa và cần bố mẹ che "
         "chở."},
        {"description_bat",
         "{1} lives in the darkest corners of the cave and hunts by night. Quick and silent, {1} strikes "
         "before you see him.",
         "{1} sống trong những góc tối nhất của hang động và săn mồi về đêm. Nhanh nhẹn và lặng lẽ, hắn tấn "
         "công trước khi bạn kịp nhìn thấy."},
        {"description_cat",
         "{1} is a lazy cat who wakes up only when he smells a bird. He waits on the ground for anyone who "
         "flies too low.",
         "{1} là một chú mèo lười chỉ thức dậy khi ngửi thấy mùi chim. Nó rình dưới mặt đất chờ những ai bay "
         "quá thấp."},
        {"description_dino",
         "{1} is an ancient flying predator from the mountains. {1} is huge, slow and very hard to beat. "
         "When {1} circles the sky, every bird hides.",
         "{1} là một loài săn mồi biết bay cổ xưa đến từ núi cao. {1} to lớn, chậm chạp nhưng rất khó đánh "
         "bại. Khi {1} lượn trên bầu trời, mọi loài chim đều lẩn trốn."},
        {"description_gecko",
         "{1} clings to the cave walls and never lets go. Watch out when you pass {1}, his tongue is faster "
         "than your wings.",
         "{1} bám chặt trên vách hang và không bao giờ buông. Hãy cẩn thận khi bay ngang qua {1}. Chiếc lưỡi "
         "của {1} còn nhanh hơn đôi cánh của bạn."},
        {"description_hawk",
         "{1} is the fastest hunter of the sky and loves to chase young birds. His sharp eyes see everything "
         "from far above.",
         "{1} là thợ săn nhanh nhất bầu trời và thích đuổi theo những chú chim non. Đôi mắt sắc bén của hắn "
         "nhìn thấy mọi thứ từ trên cao."},
        {"description_mouse",
         "{1} is a greedy mouse who steals everything he finds. He loves eggs more than cheese. {1} runs "
         "fast along the ground. Never leave your nest alone when {1} is near.",
         "{1} là một chú chuột tham lam, gặp gì cũng lấy. Nó thích trứng chim hơn cả phô mai. {1} chạy rất "
         "nhanh trên mặt đất. Đừng bao giờ bỏ tổ một mình khi {1} ở gần."},
        {"description_scorpion",
         "{1} hides under the stones of the cave floor. One sting from {1} is enough to end a journey.",
         "{1} ẩn mình dưới những hòn đá trong hang. Chỉ một cú chích của {1} cũng đủ kết thúc một chuyến "
         "đi."},
        {"description_snake",
         "{1} slides silently between the rocks looking for eggs. Nobody knows how long {1} has lived in the "
         "cave.",
         "{1} lặng lẽ trườn giữa những tảng đá để tìm trứng chim. Không ai biết {1} đã sống trong hang bao "
         "lâu."},
        {"description_spider",
         "{1} weaves her webs across the narrowest passages of the cave. Any bird caught in them becomes "
         "dinner for {1}.",
         "{1} giăng tơ khắp những lối đi hẹp nhất của hang động. Chú chim nào mắc vào lưới sẽ trở thành bữa "
         "tối của {1}."},
    };
}

} // namespace

// Fills both tables from the list. It may run again: each key is simply overwritten, and that is
// also the way to bring a changed female name into txt_protect_female. The global state should
// hold its final names before this runs.
void load() {
    auto& t = texts();
    // Made once from the name as it stands now; a later change of the name does not reach it.
    std::string female = libString::upper(game::global().nameCharacters.birdfemale);
    // The temporary list lives until the loop ends, and e is a non-const reference so that the
    // texts can be moved out instead of copied.
    for (auto& e : entries(female)) {
        // Indexing replaces a text that is already there, where an insert would keep the old one
        // and make a second load() useless.
        t.en[e.key] = std::move(e.en);
        t.vi[e.key] = std::move(e.vi);
    }
    // Set last, so loaded() does not answer true before both tables are complete.
    t.loaded = true;
}

// True once load() has run to its end in this run; nothing here sets it back to false.
bool loaded() {
    return texts().loaded;
}

// Gives a pointer to the service's own table, not a copy: the caller must not delete it or keep it
// beyond the run, and a later load() changes the texts behind it. Before load() the pointer for
// "en" or "vi" is valid but its table is empty, so a null result means an unknown code and not
// that the texts are unloaded.
const Table* table(const std::string& code) {
    auto& t = texts();
    // The codes are compared exactly, so "EN" or "en-US" ends in the null result.
    if (code == "en") return &t.en;
    if (code == "vi") return &t.vi;
    return nullptr;
}

// Looks the key up in the language of the current setting and fills the text's marks from values.
// The setting is read on every call, so a language change shows in the next text fetched, while
// strings already handed out stay as they were. An unknown language, a key with no usable part and
// a missing key all give an empty string, so a caller cannot tell them apart, nor from a text that
// is itself empty.
std::string get(const std::string& key, const std::vector<engine::Value>& values) {
    const Table* t = table(game::global().setting.language);
    // There is no fallback to the other language: a setting other than "en" or "vi" leaves every
    // text empty.
    if (!t) return "";
    // The tables hold only texts, so the first part of a dotted key already reaches the text.
    std::string first;
    // Collects the first non-empty part of the key. "txt_ok.label" stops at the dot with "txt_ok",
    // "..txt_ok" skips both leading dots and also gives "txt_ok", and a key without dots is taken
    // whole.
    for (char c : key) {
        if (c == '.') {
            // A dot ends the part only once something has been collected; without this test a
            // leading dot would end the loop with nothing.
            if (!first.empty()) break;
            continue;
        }
        first += c;
    }
    // Reached with an empty key or one made of dots alone.
    if (first.empty()) return "";
    // The table is const here, so a missing key has to be searched for with find; indexing could
    // not be used and would add an empty entry.
    auto it = t->find(first);
    if (it == t->end()) return "";
    // The stored text is only read, so its marks are still there for the next call with other
    // values. The order of values matters: the login prompt passes {uri, code} to match {1} and
    // {2}.
    return libString::patternVariable(it->second, values);
}

} // namespace language
