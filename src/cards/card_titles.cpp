#include "cards/card_titles.h"

#include <iterator>

#include "boys/cast.h"

namespace vm {

namespace {

struct Card {
  int boy;
  const char* caption;
};

// Boys: 1 skips school and never sits still; 2 the shy heir of a family of dancers;
// 3 the small, proud reader of a rich house; 4 studies, plays sport and cooks for his
// brother; 5 helps everyone around him; 6 the quiet painter who keeps moving house.
const Card kN[] = {
    {1, "翘课的午后"}, {2, "和服的袖口"}, {3, "书页间的阳光"}, {4, "便当时间"},
    {5, "帮邻居搬家"}, {6, "随身的写生本"}, {1, "秋千上"}, {2, "扇舞练习"},
    {3, "卷发的早晨"}, {4, "球场边"}, {5, "小店员的围裙"}, {6, "搬家纸箱"},
    {1, "偷吃章鱼烧"}, {2, "庭院的石灯"}, {3, "红茶时间"}, {4, "给弟弟的晚饭"},
    {5, "孩子们的老师"}, {6, "窗边的书"}, {1, "骑车追风"}, {2, "雨中的伞"},
    {3, "高高的书架"},
};
const Card kR[] = {
    {4, "清晨的长跑"}, {5, "深夜的厨房"}, {6, "画布上的你"}, {1, "屋顶的约定"},
    {2, "登台之前"}, {3, "小小的骄傲"}, {4, "比赛终场"}, {5, "路边的小猫"},
    {6, "新城市的车站"}, {1, "烟火大会"}, {2, "祭典之夜"}, {3, "生日茶会"},
    {4, "雨后的球场"}, {5, "一碗热汤"}, {6, "素描本的最后一页"},
};
const Card kSR[] = {
    {1, "夕阳下的笑脸"}, {2, "为您而舞"}, {3, "只给你看的书"}, {4, "冠军奖杯"},
};
const Card kSSR[] = {
    {1, "星空下的告白"}, {2, "春樱之舞"}, {3, "童话的结局"},
    {4, "约定的早餐"}, {5, "一直在你身边"}, {6, "为你画的风景"},
};

const Card* find(Rarity r, int k) {
  const Card* table = nullptr;
  int size = 0;
  switch (r) {
    case Rarity::N: table = kN; size = int(std::size(kN)); break;
    case Rarity::R: table = kR; size = int(std::size(kR)); break;
    case Rarity::SR: table = kSR; size = int(std::size(kSR)); break;
    case Rarity::SSR: table = kSSR; size = int(std::size(kSSR)); break;
  }
  if (k < 1 || k > size) return nullptr;
  return &table[k - 1];
}

}  // namespace

int cardBoy(Rarity r, int k) {
  const Card* c = find(r, k);
  return c ? c->boy : 0;
}

std::string cardCaption(Rarity r, int k) {
  const Card* c = find(r, k);
  return c ? c->caption : "";
}

std::string cardBoyName(Rarity r, int k) {
  const Card* c = find(r, k);
  return c ? Cast::get().value("k" + std::to_string(c->boy) + ".name").value_or("") : "";
}

std::string cardTitle(Rarity r, int k, const std::string& sep) {
  const Card* c = find(r, k);
  if (!c) return "";
  std::string name = cardBoyName(r, k);
  return name.empty() ? c->caption : name + sep + c->caption;
}

}  // namespace vm
