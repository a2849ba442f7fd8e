#include "shell/ad_strip.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/clip.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"
#include "velmora_config.h"

namespace vm {

namespace {

double real(const SaveStore& so, const keys::Key<double>& key, double def) {
  double v = key.get(so);
  return std::isfinite(v) ? v : def;
}

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

WebRect adStripRect(const SaveStore& so) {
  double sw = real(so, keys::sw, 640);
  double ssw = real(so, keys::ssw, 640);
  double ssh = real(so, keys::ssh, 960);
  double hhhh = real(so, keys::hhhh, 0);
  double hhhhh = real(so, keys::hhhhh, ssh + hhhh);
  if (sw <= 0) sw = 640;
  if (ssw <= 0) ssw = 640;
  // The band in stage units: the full visible width, 100 high, on the visible bottom edge.
  double bandY = hhhhh - 100, bandH = 100;
  // Stage units to pixels: the stage spans the visible width; its top lies hhhh below
  // the visible top.
  double px = sw / ssw;
  WebRect r;
  r.x = 0;
  r.y = float((bandY + hhhh) * px);
  r.w = float(sw);
  r.h = float(bandH * px);
  return r;
}

std::string adPageUrl(const std::string& host, const std::string& manufacturer, double pad,
                      int64_t nowMs) {
  // The page is always asked for over HTTPS, whatever scheme the setting was written with.
  std::string h = host;
  if (startsWithNoCase(h, "https://"))
    h = h.substr(8);
  else if (startsWithNoCase(h, "http://"))
    h = h.substr(7);
  while (!h.empty() && h.back() == '/') h.pop_back();
  std::string platform = manufacturer.find("iOS") != std::string::npos ? "ios" : "android";
  std::string page = pad < 1.5 ? "ad2.html" : "ad.html";
  return "https://" + h + "/ad/" + platform + "/velmora/" + page + "?" + std::to_string(nowMs);
}

bool opensInBrowser(const std::string& url) {
  if (!startsWithNoCase(url, "https://")) return false;
  if (url.size() <= 8 || url[8] == '/') return false;  // no host
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

AdStrip::AdStrip(Clip& owner, bool loadsAdPage) {
  Stage* st = owner.stage();
  if (!st) return;
  services_ = &st->services();
  WebViews* wv = services_->webViews;
  if (!wv || !wv->available()) return;
  SaveStore& so = st->save();
  view_ = wv->create(adStripRect(so));
  if (!view_) return;
  live_ = std::make_shared<Live>();
  std::weak_ptr<Live> w = live_;
  // Reports reach the strip only while this band is live and its owner exists.
  view_->onError = owner.guardArgs<const std::string&>([this, w](const std::string&) {
    if (auto l = w.lock(); l && l->on) onError();
  });
  if (loadsAdPage) {
    const ScreenInfo* screen = services_->screen;
    url_ = adPageUrl(config::adPageHost, screen ? screen->manufacturer : std::string(),
                     real(so, keys::pad, 1.5), st->nowMs());
    view_->load(url_);
  }
  if (!view_) return;  // an error reported while loading removed it
  view_->onLoaded = owner.guardArgs<>([this, w] {
    if (auto l = w.lock(); l && l->on) onComplete();
  });
  view_->onNavigate = [this, w](const std::string& url) {
    auto l = w.lock();
    if (!l || !l->on) return true;  // a removed band follows nothing
    return update(url);
  };
}

AdStrip::~AdStrip() { adOff(); }

void AdStrip::adOff() {
  if (!view_) return;
  if (live_) live_->on = false;
  live_.reset();
  view_->dispose();
  retired_.push_back(std::move(view_));
  loaded_ = false;
}

void AdStrip::onError() { adOff(); }

void AdStrip::onComplete() { loaded_ = true; }

bool AdStrip::update(const std::string& url) {
  if (!loaded_) return false;  // before the first completed load the band follows links
  if (opensInBrowser(url) && services_ && services_->browser) services_->browser->open(url);
  return true;
}

}  // namespace vm
