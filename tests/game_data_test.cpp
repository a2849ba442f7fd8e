// Where the desktop program finds its data: installed, from its build folder, or from the
// folder $VELMORA_ASSETS names, and a clear refusal when there is none.
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/assets.h"

namespace fs = std::filesystem;
using vm::sdl::findGameData;
using vm::sdl::GameData;
using vm::sdl::MissingData;

namespace {

// Gives each test a root folder that does not exist at its start and is removed at its end.
class GameDataFolders : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("velmora-game-data-" + std::to_string(::getpid()));
  void SetUp() override { fs::remove_all(root); }
  void TearDown() override { fs::remove_all(root); }
  // Makes each folder (relative to root) and returns root/`exe`.
  fs::path make(const std::vector<std::string>& dirs) {
    // Parents are created too, so "build/cards/pirk" also makes build/cards. No files are written,
    // so the lookup has to be satisfied by folders alone.
    for (const std::string& d : dirs) fs::create_directories(root / d);
    return root;
  }
};

TEST_F(GameDataFolders, EachLayoutFindsItsLooksMusicAndCards) {
  struct Case {
    const char* what;
    std::vector<std::string> dirs;
    std::string exe, override;
    // Music is expected as a path even where no such folder was made, as in the games/ case, while
    // cards that are not found come back as an empty path.
    std::string assets, music, cards;  // relative to root; cards "" when none
    std::string cardLooks = "";        // the card thumbnails, "" when none
  };
  // In the case with the override's looks, src/assets/cards exists but holds nothing, and
  // build/cards is expected: an empty cards folder does not win. In the last case neither place
  // has music, and the path under the override is expected.
  const std::vector<Case> cases = {
      {"installed: bin/ beside share/velmora",
       {"usr/bin", "usr/share/velmora/looks", "usr/share/velmora/music", "usr/share/velmora/cards/pirk",
        "usr/share/velmora/card-looks"},
       "usr/bin", "", "usr/share/velmora", "usr/share/velmora/music", "usr/share/velmora/cards",
       "usr/share/velmora/card-looks"},
      {"installed under a Debian prefix: games/",
       {"usr/games", "usr/share/velmora/looks", "usr/share/velmora/cards/pirk"},
       "usr/games", "", "usr/share/velmora", "usr/share/velmora/music", "usr/share/velmora/cards"},
      {"run from the build folder", {"build/looks", "build/music", "build/cards/pirk", "build/card-looks"},
       "build", "", "build", "build/music", "build/cards", "build/card-looks"},
      {"installed wins over stray looks beside the program",
       {"p/bin/looks", "p/share/velmora/looks"}, "p/bin", "", "p/share/velmora", "p/share/velmora/music", ""},
      {"the override's looks, the program's own music and cards",
       {"src/assets/looks", "src/assets/cards", "build/looks", "build/music", "build/cards/pirk"},
       "build", "src/assets", "src/assets", "build/music", "build/cards"},
      {"the override's own music and cards first",
       {"mine/looks", "mine/music", "mine/cards/pirk", "build/looks", "build/music", "build/cards/pirk"},
       "build", "mine", "mine", "mine/music", "mine/cards"},
      {"an override with the program's data missing", {"mine/looks", "nowhere"},
       "nowhere", "mine", "mine", "mine/music", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Folders left from the case before could satisfy this lookup, so each case starts from
    // nothing.
    fs::remove_all(root);
    make(c.dirs);
    // The first argument is the program's folder, not its file. An unset override must stay "",
    // because joining it to root would name root itself as the override.
    GameData g = findGameData(root / c.exe, c.override.empty() ? "" : (root / c.override).string());
    EXPECT_EQ(g.assets, root / c.assets);
    EXPECT_EQ(g.music, root / c.music);
    // Joining root with "" would not give an empty path, so the "none" cases compare with
    // fs::path() instead.
    EXPECT_EQ(g.cards, c.cards.empty() ? fs::path() : root / c.cards);
    EXPECT_EQ(g.cardLooks, c.cardLooks.empty() ? fs::path() : root / c.cardLooks);
  }
}

TEST_F(GameDataFolders, MissingDataNamesTheFoldersLookedIn) {
  // Cards are present but looks are not: cards alone do not make a folder count as game data.
  make({"usr/bin", "usr/share/velmora/cards/pirk", "empty"});
  try {
    findGameData(root / "usr/bin", "");
    ADD_FAILURE() << "no looks anywhere, yet data was found";
  } catch (const MissingData& e) {
    std::string m = e.what();
    // The message must name both places tried, the shared folder and the program's own, and the
    // variable that can point elsewhere.
    EXPECT_NE(m.find((root / "usr/share/velmora").string()), std::string::npos) << m;
    EXPECT_NE(m.find((root / "usr/bin").string()), std::string::npos) << m;
    EXPECT_NE(m.find("VELMORA_ASSETS"), std::string::npos) << m;
  }
  // An override without looks is refused, even when the program has data of its own.
  make({"usr/share/velmora/looks"});
  // The folders made above are still there, so usr/bin alone would now find looks; the refusal can
  // come only from the override.
  try {
    findGameData(root / "usr/bin", (root / "empty").string());
    ADD_FAILURE() << "an override without looks was taken";
  } catch (const MissingData& e) {
    std::string m = e.what();
    EXPECT_NE(m.find((root / "empty").string()), std::string::npos) << m;
    EXPECT_NE(m.find("VELMORA_ASSETS"), std::string::npos) << m;
  }
}

}  // namespace

#endif  // VELMORA_HAVE_SDL
