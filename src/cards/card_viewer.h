// The card viewer: downloads one card's picture over HTTPS while a gauge shows the progress,
// shows it until the next release anywhere, or shows an error notice with an OK button when
// the download fails. A picture shows only when its download completed (with every byte the
// host announced, when it announced a size) and the bytes decode as a picture; an error, a
// stall, an empty or oversized body and undecodable bytes all end on the error step. Nothing
// is cached: every opening downloads again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_record.h"
#include "platform/clip.h"
#include "platform/picture.h"
#include "platform/services.h"

namespace vm {

class ClickButton;

// The loader of one opening, shown as the picture once it has arrived and been decoded.
class CardPicture : public PictureClip {
 public:
  CardPicture();
  const char* kind() const override { return "CardPicture"; }
};

class CardViewer : public Clip {
 public:
  // States: 1 idle, 2 "loading", 3 "picture", 4 "err", 5 "last".
  CardViewer(Rarity r, int card);
  ~CardViewer() override;
  const char* kind() const override { return "CardViewer"; }

  Rarity rarity() const { return rarity_; }
  int card() const { return card_; }
  // Starts the download again when the viewer is idle; does nothing while it is busy.
  void reopen();
  bool idle() const { return state() == 1; }

  // The picture frame, in the viewer's own place: between the rarity page's title and its
  // back button. A picture is shown scaled to fit it, aspect kept, whatever its size.
  static constexpr float kFrameX = -40, kFrameY = -54, kFrameW = 600, kFrameH = 704;
  // Pictures are decoded at most twice the frame's size, sharp on a large window.
  static constexpr PictureFit kDecodeFit{int(2 * kFrameW), int(2 * kFrameH)};

  // Bytes at which the gauge of a download without a total stands half way to its 90 %.
  static constexpr int64_t kUnknownTotalHalfBytes = 256 * 1024;

  double percent = 0;  // the last floored percentage
  int count = 0;       // progress reports of 100 % in this opening

  Clip* loadGage() const { return loadGage_; }
  ClickButton* okBtn() const { return okBtn_; }
  // The loader of the current opening, once it is the picture to show (else null).
  CardPicture* picture() const { return images_.empty() ? nullptr : images_.front(); }

  // Download reports (the guarded callbacks call these).
  void progressHandler(int64_t done, int64_t total);
  void completeHandler(std::shared_ptr<const DecodedPicture> picture);
  void ioerror(const std::string& error);
  // Why the last opening ended on the error step ("" when it did not).
  const std::string& failure() const { return failure_; }

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  void startLoading();
  void cancelDownload();
  // Gives the download up when no new byte comes within the stall limit.
  void armStallWatch();
  // A cover that keeps presses from the slots: the whole screen with the notice panel, or
  // (`panel` false) the band of the picture frame.
  void addCover(bool panel = true);
  void showPicture();

  Rarity rarity_;
  int card_;
  bool fresh_ = true;
  std::vector<std::string> urls_;
  // The loader of the current opening: owned here until the picture step shows it.
  std::unique_ptr<CardPicture> loader_;
  std::vector<CardPicture*> images_;
  int download_ = 0;  // handle of the download under way, 0 when none
  unsigned gen_ = 0;  // opening number: reports of an earlier opening are dropped
  DownloadLimits limits_;
  int64_t done_ = -1;   // bytes reported so far in this opening
  int64_t total_ = 0;   // the total last reported (0: none announced)
  ListenerId stallId_ = 0;
  std::string failure_;
  Clip* loadGage_ = nullptr;
  ClickButton* okBtn_ = nullptr;
  ListenerId releaseId_ = 0;
};

}  // namespace vm
