/*
 * Resolves a dotted name path against the live clip tree and hands back either a clip or a worded
 * reason, leaving it to the caller how to fail. The search fixes a starting clip from the first
 * name, then moves strictly downward, one child or one list entry at a time. The other functions
 * work on a clip already found: they climb its parents, reduce it to one point, or print its
 * subtree. No state is kept between calls, and the clips returned are plain pointers into the
 * stage's tree.
 */
#include "app/clip_path.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/clip.h"
#include "platform/stage.h"

namespace vm {

namespace {

// The empty test is needed because all_of is true for an empty range. Signs and spaces fail too,
// so "-1" is an ordinary name.
bool isIndex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both leave the clip null; the flag separates a path that cannot be used from one that names
// nothing right now. Driver::present adds "is absent" only to the second kind.
Located refuse(std::string why) { return {nullptr, std::move(why), true}; }
Located missing(std::string why) { return {nullptr, std::move(why), false}; }

}  // namespace

std::string joinPaths(const Stage& st, const std::vector<Clip*>& v) {
  std::string out;
  for (Clip* c : v) {
    if (!out.empty()) out += ", ";
    out += st.pathOf(c);
  }
  return out;
}

Located locateClip(const Stage& stage, const std::string& path) {
  Clip* root = stage.root();
  if (!root) return refuse("the game has not been launched");
  std::vector<std::string> segs;
  size_t b = 0;
  // Empty pieces are kept here so the next loop can reject them: "a..b" splits into "a", "", "b".
  // At least one segment is always pushed, so segs[0] exists.
  for (;;) {
    size_t d = path.find('.', b);
    segs.push_back(path.substr(b, d == std::string::npos ? std::string::npos : d - b));
    if (d == std::string::npos) break;
    b = d + 1;
  }
  for (auto& s : segs)
    if (s.empty()) return refuse("bad path '" + path + "' (names joined by single dots)");

  auto where = [&](const Clip* c) {
    std::string p = stage.pathOf(c);
    return p.empty() ? std::string("the root") : "'" + p + "'";
  };

  // Order matters: a child of the root wins over the root's own name, and the tree-wide search
  // runs only when both fail.
  Clip* cur = root->child(segs[0]);
  if (!cur && segs[0] == root->name()) cur = root;
  if (!cur) {
    std::vector<Clip*> all;
    // Hidden matches are collected as well, so the failure message can list them.
    std::function<void(Clip*)> walk = [&](Clip* c) {
      for (Clip* k : c->children()) {
        if (k->name() == segs[0]) all.push_back(k);
        walk(k);
      }
    };
    walk(root);
    std::vector<Clip*> vis;
    for (Clip* c : all)
      if (c->visibleOnStage()) vis.push_back(c);
    if (vis.size() > 1) return refuse("several visible clips are named '" + segs[0] + "': " + joinPaths(stage, vis));
    if (vis.empty())
      return missing(all.empty() ? "no clip is named '" + segs[0] + "'"
                                 : "no visible clip is named '" + segs[0] + "' (hidden: " + joinPaths(stage, all) + ")");
    cur = vis[0];
  }
  for (size_t i = 1; i < segs.size(); ++i) {
    const std::string& seg = segs[i];
    std::vector<Clip*> list;
    // For `game.fruitMcList.0` the pair "fruitMcList", "0" is used up in one turn, hence the extra
    // ++i. When readList declines, the name is looked up as a child instead.
    if (i + 1 < segs.size() && isIndex(segs[i + 1]) && cur->readList(seg, list)) {
      size_t idx = 0;
      std::from_chars(segs[i + 1].data(), segs[i + 1].data() + segs[i + 1].size(), idx);
      if (idx >= list.size() || !list[idx])
        return missing(where(cur) + " list '" + seg + "' has " + std::to_string(list.size()) + " clips, none at " +
                       segs[i + 1]);
      cur = list[idx];
      ++i;
      continue;
    }
    Clip* c = cur->child(seg);
    if (!c) {
      std::string names;
      for (Clip* k : cur->children()) {
        if (k->name().empty()) continue;
        if (!names.empty()) names += ", ";
        names += k->name();
      }
      return missing(where(cur) + " has no child '" + seg + "'" +
                     (names.empty() ? std::string(" (it has no named children)") : " (children: " + names + ")"));
    }
    cur = c;
  }
  return {cur, {}, false};
}

// The climb starts at `c` itself, so a result equal to `c` means its own flag is off.
const Clip* hiddenBy(const Clip* c) {
  for (; c; c = c->parent())
    if (!c->visible) return c;
  return nullptr;
}

// A clip at global x 100, 40 wide at scale 2, gives 100 + 40 * 2 / 2 = 140. On false, x and y are
// left untouched.
bool tapPoint(const Clip* c, float& x, float& y) {
  if (c->width > 0 && c->height > 0) {
    float gx, gy;
    c->globalPos(gx, gy);
    x = gx + c->width * c->globalScaleX() / 2;
    y = gy + c->height * c->globalScaleY() / 2;
    return true;
  }
  bool any = false;
  StageRect u{};
  std::function<void(const Clip*)> walk = [&](const Clip* p) {
    for (const Clip* k : p->children()) {
      // Skipping a hidden child drops its whole subtree, while a visible child without a size is
      // still searched for sized descendants.
      if (!k->visible) continue;
      if (k->width > 0 && k->height > 0) {
        StageRect r = k->stageRect();
        u = any ? StageRect{std::min(u.x0, r.x0), std::min(u.y0, r.y0), std::max(u.x1, r.x1), std::max(u.y1, r.y1)} : r;
        any = true;
      }
      walk(k);
    }
  };
  walk(c);
  if (!any) return false;
  x = (u.x0 + u.x1) / 2;
  y = (u.y0 + u.y1) / 2;
  return true;
}

void dumpTree(std::ostream& out, const Clip* top) {
  // JSON quoting turns line breaks in the text into \n, which keeps each clip on one line.
  auto show = [](const std::string& t) { return nlohmann::json(t).dump(); };
  std::function<void(const Clip*, int)> walk = [&](const Clip* c, int depth) {
    out << std::string(size_t(depth) * 2, ' ') << (c->name().empty() ? "?" : c->name()) << ' '
        << c->kind() << " state=" << c->state();
    if (!c->stateLabel().empty()) out << ':' << c->stateLabel();
    if (c->playing()) out << " playing";
    if (!c->visible) out << " hidden";
    out << " at=" << c->x << ',' << c->y;
    if (c->width > 0 || c->height > 0) out << " size=" << c->width << 'x' << c->height;
    if (c->scaleX != 1 || c->scaleY != 1) out << " scale=" << c->scaleX << ',' << c->scaleY;
    if (c->alpha != 1) out << " alpha=" << c->alpha;
    if (!c->look().empty()) out << " look=" << c->look();
    if (c->editable()) out << " editable=" << c->maxChars();
    if (!c->text().empty()) out << " text=" << show(c->text());
    auto f = c->fieldNames();
    if (!f.empty()) {
      out << " exposes=";
      for (size_t i = 0; i < f.size(); ++i) out << (i ? "," : "") << f[i];
    }
    out << '\n';
    for (const Clip* k : c->children()) walk(k, depth + 1);
  };
  walk(top, 0);
}

}  // namespace vm
