#include "cards/card_viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cards/card_clips.h"
#include "cards/card_titles.h"
#include "platform/stage.h"
#include "shell/small_clips.h"

namespace vm {

namespace {

// An address as it may be written to a log: without a user name or password, a query or a
// fragment, which may hold secrets.
std::string loggableAddress(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  size_t scheme = out.find("://");
  size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  size_t slash = out.find('/', from);
  size_t at = out.rfind('@', slash == std::string::npos ? std::string::npos : slash);
  if (at != std::string::npos && at >= from) out.erase(from, at + 1 - from);
  return out;
}

}  // namespace

CardPicture::CardPicture() : PictureClip("image", "viewer.picture") {
  setSize(600, 800);
  mouseEnabled = false;
}

CardViewer::CardViewer(Rarity r, int card)
    : Clip("viewer"), rarity_(r), card_(card), urls_{cardPictureUrl(cardHost(), r, card)} {
  setStateCount(5);
  labelState(1, "idle");
  labelState(2, "loading");
  labelState(3, "picture");
  labelState(4, "err");
  labelState(5, "last");
  exposeField("percent", [this] { return percent; });
  exposeField("count", [this] { return count; });
  exposeField("url", [this] { return urls_.front(); });
  exposeField("path", [this] { return cardPicturePath(rarity_, card_); });
  exposeField("failure", [this] { return failure_; });
  exposeList("images", [this] { return std::vector<Clip*>(images_.begin(), images_.end()); });
  // Built afresh it stays idle for one display frame, then starts loading.
  play();
}

CardViewer::~CardViewer() = default;

void CardViewer::reopen() {
  if (idle()) gotoAndStop(2);
}

void CardViewer::enterState(int n) {
  off(releaseId_);
  releaseId_ = 0;
  off(stallId_);
  stallId_ = 0;
  loadGage_ = nullptr;
  okBtn_ = nullptr;
  // The download belongs to the loading step: leaving it ends the download. The picture
  // step takes the finished loader over to show it.
  cancelDownload();
  if (n != 3) {
    images_.clear();
    loader_.reset();
  }
  switch (n) {
    case 1:
      if (fresh_) {
        fresh_ = false;  // playing on into the loading step at the next frame
        return;
      }
      stop();
      return;
    case 2:
      stop();
      startLoading();
      return;
    case 3:
      stop();
      showPicture();
      return;
    case 4:
      stop();
      addCover();
      addCardText(*this, "errText", "卡片图片下载失败\n请检查网络后再试", 40, 250, 440, 100, 28);
      okBtn_ = add<ClickButton>("okBtn", "viewer.okBtn", "确定");
      okBtn_->setPos(160, 400);
      okBtn_->align = "center";
      okBtn_->arm([this] {
        okBtn_->playOff();
        okBtn_->disarm();
        gotoAndStop(1);
      });
      return;
    case 5:
      stop();
      gotoAndStop(1);
      return;
    default:
      stop();
  }
}

void CardViewer::onDetach() { cancelDownload(); }

void CardViewer::cancelDownload() {
  ++gen_;
  if (download_ != 0 && stage())
    if (Downloads* dl = stage()->services().downloads) dl->cancel(download_);
  download_ = 0;
}

void CardViewer::addCover(bool panel) {
  float gx, gy;
  globalPos(gx, gy);
  auto* cover = add<Clip>("cover", "viewer.cover");
  if (panel) {
    // The busy steps lie over the whole screen, so the slots beneath cannot be tapped.
    cover->setPos(-gx, -gy - 400);
    cover->setSize(640, 1760);
  } else {
    // The picture lies over the slot list only: the page's title and back button above and
    // below its frame stay in sight and in reach.
    cover->setPos(-gx, kFrameY);
    cover->setSize(640, kFrameH);
  }
  cover->on(PointerKind::Press, [](const PointerEvent&) {});
  if (!panel) return;
  auto* box = add<Clip>("panel", "alert");
  box->setPos(10, 200);
  box->setSize(500, 320);
  box->mouseEnabled = false;
}

void CardViewer::startLoading() {
  cancelDownload();
  percent = 0;
  count = 0;
  done_ = -1;
  total_ = 0;
  failure_.clear();
  addCover();
  addCardText(*this, "cardText", cardTitle(rarity_, card_), 40, 230, 440, 40, 26);
  addCardText(*this, "loadText", "加载中…", 40, 280, 440, 40, 26);
  auto* frame = add<Clip>("gageFrame", "viewer.gageFrame");
  frame->setPos(40, 330);
  frame->setSize(440, 30);
  frame->mouseEnabled = false;
  loadGage_ = add<Clip>("loadGage", "viewer.gage");
  loadGage_->setPos(40, 330);
  loadGage_->setSize(440, 30);
  loadGage_->mouseEnabled = false;
  loadGage_->scaleX = 0;
  loader_ = std::make_unique<CardPicture>();
  images_.clear();

  Downloads* dl = stage()->services().downloads;
  if (!dl) {
    ioerror("no picture downloads on this platform");
    return;
  }
  limits_ = dl->limits();
  armStallWatch();
  unsigned gen = gen_;
  Downloads::Callbacks cb;
  // Reports count only while this viewer lives and this opening is the current one.
  cb.progress = guardArgs<int64_t, int64_t>([this, gen](int64_t done, int64_t total) {
    if (gen == gen_) progressHandler(done, total);
  });
  cb.complete = guardArgs<std::shared_ptr<const DecodedPicture>>(
      [this, gen](std::shared_ptr<const DecodedPicture> pic) {
        if (gen == gen_) completeHandler(std::move(pic));
      });
  cb.error = guardArgs<const std::string&>([this, gen](const std::string& e) {
    if (gen == gen_) ioerror(e);
  });
  int handle = dl->start(urls_.front(), kDecodeFit, std::move(cb));
  // A platform may answer inside start(); the handle then belongs to nothing.
  if (gen == gen_ && state() == 2) download_ = handle;
}

void CardViewer::armStallWatch() {
  off(stallId_);
  stallId_ = setTimer(std::max(1, limits_.stallMs), false, [this] {
    stallId_ = 0;
    if (state() == 2) ioerror("no new data for " + std::to_string(limits_.stallMs) + " ms");
  });
}

void CardViewer::progressHandler(int64_t done, int64_t total) {
  if (state() != 2 || !loader_) return;
  images_.assign(1, loader_.get());
  if (done > done_) {
    // New bytes: the stall watch starts again.
    done_ = done;
    armStallWatch();
  }
  if (done > limits_.maxBytes || total > limits_.maxBytes) {
    ioerror("the picture is larger than " + std::to_string(limits_.maxBytes) + " bytes");
    return;
  }
  total_ = total;
  if (total <= 0) {
    // Without a total there is nothing to measure: the gauge only shows that bytes keep
    // coming, creeping towards full without reaching it until the download completes.
    loadGage_->scaleX = float(0.9 * double(done) / double(done + kUnknownTotalHalfBytes));
    return;
  }
  percent = std::floor(double(done) / double(total) * 100.0);
  loadGage_->scaleX = float(std::clamp(percent * 0.01, 0.0, 1.0));
  if (percent == 100) ++count;
}

void CardViewer::completeHandler(std::shared_ptr<const DecodedPicture> pic) {
  if (state() != 2 || !loader_) return;
  download_ = 0;
  // The platform checked that the download is whole and decoded it.
  if (!pic) return ioerror("the download brought no picture");
  if (total_ <= 0) {
    // A download of unknown size is whole once it completes: the gauge fills.
    percent = 100;
    loadGage_->scaleX = 1;
  }
  loader_->setPicture(std::move(pic));
  images_.assign(1, loader_.get());
  gotoAndStop(3);
}

void CardViewer::ioerror(const std::string& error) {
  if (state() != 2) return;
  cancelDownload();
  failure_ = error.empty() ? "download failed" : error;
  // The screen only says that it failed; why, and for which address, goes to the log.
  std::fprintf(stderr, "velmora: card picture %s: %s\n", loggableAddress(urls_.front()).c_str(), failure_.c_str());
  // What arrived is discarded.
  if (loader_) loader_->unload();
  images_.clear();
  gotoAndStop(4);
}

void CardViewer::showPicture() {
  addCover(false);
  if (!loader_) {
    // Only a decoded picture leads here.
    gotoAndStop(4);
    return;
  }
  CardPicture* p = loader_.get();
  adopt(std::move(loader_), true);  // topmost, gone with the step
  p->fitInto(kFrameX, kFrameY, kFrameW, kFrameH);
  images_.assign(1, p);
  // Armed only now, so the release that opened the card never closes it.
  releaseId_ = on(PointerKind::ReleaseAnywhere, [this](const PointerEvent&) {
    if (state() == 3) gotoAndStop(5);
  });
}

}  // namespace vm
