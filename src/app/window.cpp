#include "app/window.hpp"

#include <SDL2/SDL.h>

#include <iostream>

#include "app/game.hpp"
#include "platform/input/input.hpp"
#include "platform/system/services.hpp"

namespace app {

int run_window(const Options& options, const char* argv0) {
  Game game(options, argv0, /*headless=*/false);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "suzul: cannot open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Süzül", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  eng::set_links_open(true);
  game.engine().load_now("anamenü");
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  while (running && !eng::quit_requested()) {
    for (SDL_Event e; SDL_PollEvent(&e);) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_MOUSEBUTTONDOWN) eng::input().pointer_down({e.button.x, e.button.y});
      if (e.type == SDL_MOUSEBUTTONUP) eng::input().pointer_up({e.button.x, e.button.y});
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt =
        static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
    last = now;
    game.engine().frame(dt < 0.1 ? dt : 0.1);
    SDL_SetRenderDrawColor(renderer, 120, 180, 230, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace app
