// A call into SDL made without its header: the symbol check must see it in the object.
extern "C" unsigned SDL_GetTicks(void);

unsigned ticksWithoutTheHeader() { return SDL_GetTicks(); }
