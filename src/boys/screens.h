// The boys' screens: rooms "k1a".."k6a", gift screens "k1b".."k6b", story screens
// "k1c".."k6c", the boy selector "album" and the album pages "plf".
#pragma once

namespace vm {

class ScreenRoot;

void registerBoysScreens(ScreenRoot& root);

}  // namespace vm
