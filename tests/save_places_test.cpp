// Where the save record and the cache live, and a run with nowhere to keep the record.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/headless/headless.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/screen_root.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) environment variables for one scope.
class Env {
 public:
  void set(const char* name, std::optional<std::string> value) {
    // The old value is copied before anything changes, since setenv or unsetenv may invalidate the
    // pointer getenv returned. An absent variable is kept as nullopt, so it ends absent again, not
    // empty.
    if (const char* old = std::getenv(name)) saved_.push_back({name, std::string(old)});
    else saved_.push_back({name, std::nullopt});
    // An empty string is set, not unset; the empty_xdg case depends on that difference.
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~Env() {
    // Newest first, so the oldest value wins when a name was set twice: HOME at A, set to B and
    // then C, saves A, B and is put back to B, then A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SaveFolders, FollowHomeAndTheXdgRules) {
  const fs::path userHome = ::getpwuid(::getuid())->pw_dir;
  struct Case {
    const char* name;
    std::optional<std::string> home, data, cache;
    fs::path saveDir, cacheDir;
  };
  const Case cases[] = {
      {"home", "/h/ana", std::nullopt, std::nullopt, "/h/ana/.local/share/velmora", "/h/ana/.cache/velmora"},
      {"xdg", "/h/ana", "/d", "/c", "/d/velmora", "/c/velmora"},
      {"empty_xdg", "/h/ana", "", "", "/h/ana/.local/share/velmora", "/h/ana/.cache/velmora"},
      {"relative_xdg_is_ignored", "/h/ana", "rel/data", "./cache", "/h/ana/.local/share/velmora",
       "/h/ana/.cache/velmora"},
      {"no_home_uses_the_password_database", std::nullopt, std::nullopt, std::nullopt,
       userHome / ".local/share/velmora", userHome / ".cache/velmora"},
      {"relative_home_uses_the_password_database", "somewhere", "rel", std::nullopt,
       userHome / ".local/share/velmora", userHome / ".cache/velmora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so its destructor undoes one case before the next. All three
    // variables are set each time, or the values of whoever runs the test would leak in.
    Env env;
    env.set("HOME", c.home);
    env.set("XDG_DATA_HOME", c.data);
    env.set("XDG_CACHE_HOME", c.cache);
    EXPECT_EQ(defaultSaveDir(), c.saveDir);
    EXPECT_EQ(defaultCacheDir(), c.cacheDir);
  }
}

// With nowhere to keep the record the game plays on, saves nothing and says so on the title.
TEST(SaveFolders, NoFolderAtAllIsToldOnTheTitle) {
  headless::HeadlessServices hs;
  GameOptions o;
  o.saveNowhere = true;
  Game game(o, hs.services());
  game.launch();
  // The limit of 200 frames turns a launch that never reaches the title into a failed assertion
  // instead of a hang.
  for (int i = 0; i < 200 && game.root().screen() != "title"; ++i) game.stage().runFrame();
  ASSERT_EQ(game.root().screen(), "title");
  EXPECT_EQ(game.save().refusal(), SaveStore::Refusal::NoFolder);
  // A default-constructed SaveStore has no file either, yet its flush returns true; a refused one
  // must return false.
  EXPECT_FALSE(game.save().flush());
  Clip* title = game.root().child("titleStart");
  ASSERT_NE(title, nullptr);
  Clip* notice = title->child("saveNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->visibleOnStage());
  // The whole text is compared, so a new wording in the game has to be changed here too.
  EXPECT_EQ(notice->text(), "找不到存放存档的文件夹，本次游戏进度不会保存。");
}

}  // namespace
}  // namespace vm
