// The story scene player: one story episode or gift scene, played step by step from its
// SceneData. Step 1 holds the opening until its advance clip ends; step 2 sets the scene up
// and shows the first line; line steps type into the text box; a picture pause waits for
// one release anywhere; a transition pause waits for its advance clip; the end step stops
// the music, leaves the boy's number in pflag, raises bflag where it must and shows "game".
#pragma once

#include <map>
#include <string>

#include "platform/clip.h"
#include "scenes/scene_loader.h"
#include "shell/text_box.h"

namespace vm {

class BoyFigure;
class MusicPlayer;
class ScreenRoot;

// A 30-state clip that holds the scene step it is placed on. It shows state k on the k-th
// display frame after it was placed; on state 30 it moves its owner (its parent) on by one
// state. The henSE kind plays "henSE" on state 10.
class FrameAdvanceClip : public Clip {
 public:
  enum class Sound { Plain, HenSE };
  static constexpr int kSteps = 30;
  explicit FrameAdvanceClip(Sound sound = Sound::Plain, std::string look = "scene.transition");
  const char* kind() const override { return "FrameAdvanceClip"; }
  Sound sound() const { return sound_; }

 protected:
  void enterState(int n) override;

 private:
  Sound sound_;
  int frames_ = 0;
  ListenerId frameId_ = 0;
};

class StoryScene : public TextOwner {
 public:
  // The scene keeps its own copy of the data.
  explicit StoryScene(SceneData data);
  const char* kind() const override { return "StoryScene"; }

  const SceneData& data() const { return data_; }
  int step() const { return state(); }
  // Null before step 2.
  TextBox* textBox() const { return box_; }
  // The scene's music player of that instance name, once it has been shown; else null.
  MusicPlayer* player(const std::string& name) const;
  // The heroine's given name read at the set-up.
  const std::string& mname() const { return mname_; }
  // The whole text a line shows: label, line break and words, the given name put in.
  std::string compose(const StoryLine& line) const;

 protected:
  void enterState(int n) override;

 private:
  void showBackdrop();
  bool backdropShown_ = false;
  void setUp();
  void stopAndStart(int n, const SceneStep& s);
  void lineStep(int n, const SceneStep& s);
  void picturePause();
  void transitionPause(bool hide);
  void endStep(const SceneStep& s);
  void mouseUp();
  void showBox(bool show);

  SceneData data_;
  BoyFigure* figure_ = nullptr;
  TextBox* box_ = nullptr;
  ScreenRoot* parentObject_ = nullptr;
  std::string mname_;
  double boxY_ = 835;
  bool boxHidden_ = false;
  ListenerId mouseUp_ = 0;
  std::map<std::string, MusicPlayer*> players_;
};

}  // namespace vm
