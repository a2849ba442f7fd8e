// What a power cut leaves of the save record: the order of a flush's steps, its syncs, and
// the record a power cut at any moment would load.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "helpers/disk_model.h"
#include "platform/save_store.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using vm::testing::DiskModel;

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "velmora-power-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    dir_ = root_ / "save";
    fs::create_directories(dir_);
    file_ = dir_ / "save.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The counter a launch after a power cut at this moment would load.
  int counterAfterPowerCut() {
    const fs::path cut = root_ / "cut";
    model_.powerCut(dir_, cut);
    return SaveStore(cut / "save.json", [](const std::string&) {}).getInt("counter");
  }

  fs::path root_, dir_, file_;
  DiskModel model_;
};

// A run of plain and durable flushes (going to the background, returning and saving once
// more, quitting), with new launches between them. At every file operation a power cut
// leaves a record at least as new as the last one saved durably; no file becomes the backup
// before its data are synced; a plain flush syncs nothing.
TEST_F(PowerCut, EveryMomentLeavesTheLastDurableRecordOrANewerOne) {
  {
    SaveStore first(file_, {});
    first.set("counter", 1);
    ASSERT_TRUE(first.flushDurable());
  }
  model_.adopt(dir_);

  enum Step { Plain, Durable, Relaunch };
  const Step steps[] = {Plain,   Plain, Durable, Plain, Plain,    Durable, Relaunch, Plain,
                        Durable, Plain, Relaunch, Durable, Durable, Plain,  Plain,   Relaunch,
                        Plain,   Plain};
  int durable = 1;  // the newest counter known to be on disk
  int counter = 1;
  std::string where;
  model_.afterEach = [&] {
    int got = counterAfterPowerCut();
    EXPECT_GE(got, durable) << where;
  };
  auto store = std::make_unique<SaveStore>(file_, SaveStore::Warn{}, &model_);
  for (size_t i = 0; i < std::size(steps); ++i) {
    where = "step " + std::to_string(i);
    if (steps[i] == Relaunch) {
      store.reset();
      store = std::make_unique<SaveStore>(file_, SaveStore::Warn{}, &model_);
      ASSERT_EQ(store->getInt("counter"), counter) << where;
      continue;
    }
    store->set("counter", ++counter);
    int syncs = model_.fileSyncs + model_.folderSyncs;
    if (steps[i] == Durable) {
      ASSERT_TRUE(store->flushDurable()) << where;
      durable = counter;
      EXPECT_GE(model_.fileSyncs + model_.folderSyncs - syncs, 2) << where;
    } else {
      ASSERT_TRUE(store->flush()) << where;
      EXPECT_EQ(model_.fileSyncs + model_.folderSyncs, syncs) << where << ": a plain flush synced";
    }
    EXPECT_GE(counterAfterPowerCut(), durable) << where;
  }
  EXPECT_TRUE(model_.unsyncedBackups.empty()) << model_.unsyncedBackups.front();
}

// Going to the background is where a phone may be switched off: what was set before it is on
// disk once the stage has passed the event on, file and folder synced.
TEST_F(PowerCut, GoingToTheBackgroundSavesDurably) {
  SaveStore save(file_, SaveStore::Warn{}, &model_);
  Stage stage(StageConfig{}, Services{}, &save);
  save.set("counter", 5);
  ASSERT_TRUE(save.flush());
  save.set("counter", 6);
  EXPECT_LT(counterAfterPowerCut(), 5);

  const int syncs = model_.fileSyncs;
  stage.appEvent(AppEvent::Background);
  EXPECT_EQ(counterAfterPowerCut(), 6);
  EXPECT_GT(model_.fileSyncs, syncs);
  EXPECT_GE(model_.folderSyncs, 1);

  // Coming back saves nothing durably by itself.
  save.set("counter", 7);
  stage.appEvent(AppEvent::Return);
  EXPECT_EQ(counterAfterPowerCut(), 6);
}

}  // namespace
}  // namespace vm
