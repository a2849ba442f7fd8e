// AdStrip: a web band 100 stage units high along the visible bottom edge of the screen,
// laid over the app by the boys' album menus and the card screens. With loadsAdPage it
// loads the maker's ad page; once that page has loaded, every navigation it starts is
// cancelled, and https: addresses are opened in the system browser (other schemes are
// dropped). An error report removes the band. The band floats above every screen, so its
// owner calls adOff() before each way out; destroying the strip removes the band too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace vm {

class Clip;
class SaveStore;

// The band's rectangle in the web view's pixels, from the stored screen metrics. The stage
// fills the visible width and is centred vertically (hhhh stage units above it), so the
// band is placed in stage units along the visible bottom edge (hhhhh) and converted once.
WebRect adStripRect(const SaveStore& so);
// The ad page address: https://<host>/ad/<ios|android>/velmora/<ad.html|ad2.html>?<ms>.
std::string adPageUrl(const std::string& host, const std::string& manufacturer, double pad,
                      int64_t nowMs);
// Whether a navigation target may be opened in the system browser.
bool opensInBrowser(const std::string& url);

class AdStrip {
 public:
  // Makes the band for `owner` (its stage supplies the services, metrics and clock). When
  // the platform offers no web view nothing is made and the strip stays empty.
  AdStrip(Clip& owner, bool loadsAdPage);
  ~AdStrip();
  AdStrip(const AdStrip&) = delete;
  AdStrip& operator=(const AdStrip&) = delete;

  // A web view is held (made, not yet removed by an error or adOff).
  bool shown() const { return view_ != nullptr; }
  bool pageLoaded() const { return loaded_; }
  // The address asked for (empty in the empty configuration).
  const std::string& pageUrl() const { return url_; }
  // Clears and disposes the band; does nothing when there is none.
  void adOff();

 private:
  struct Live {
    bool on = true;
  };
  void onError();
  void onComplete();
  bool update(const std::string& url);

  Services* services_ = nullptr;
  std::unique_ptr<WebView> view_;
  // Disposed views wait here: a view may be reporting from inside its own callback.
  std::vector<std::unique_ptr<WebView>> retired_;
  std::shared_ptr<Live> live_;
  bool loaded_ = false;
  std::string url_;
};

}  // namespace vm
