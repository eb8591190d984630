#include "platform/render/renderer.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/anim/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

SDL_Color faded(SDL_Color color, float alpha) {
  const float a = std::clamp(static_cast<float>(color.a) * alpha, 0.0f, 255.0f);
  color.a = static_cast<Uint8>(std::lround(a));
  return color;
}

const Camera* first_camera(const World& world) {
  for (const auto& object : world.objects())
    if (const Camera* camera = object->find<Camera>(); camera && camera->running()) return camera;
  return nullptr;
}

void modulate(SDL_Texture* texture, SDL_Color color) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
}

template <class T>
const T* running(const Object& object) {
  const T* component = object.find<T>();
  return component && component->running() ? component : nullptr;
}

}  // namespace

std::optional<SDL_Color> parse_color(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  Uint8 channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 1; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i / 2] = static_cast<Uint8>(high * 16 + low);
  }
  return SDL_Color{channels[0], channels[1], channels[2], channels[3]};
}

bool drawn_flipped(const Object& object) {
  const float angle = glm::radians(object.screen_angle());
  const glm::vec2 upright(-std::sin(angle), std::cos(angle));  // up after a plain turn about z
  const glm::vec3 up = object.up();
  return glm::dot(upright, glm::vec2(up)) < 0.0f;
}

Renderer::Renderer(SDL_Renderer* target, std::filesystem::path sprites,
                   const std::filesystem::path& fonts)
    : target_(target), sprites_(target, std::move(sprites)), text_(target, fonts) {}

void Renderer::draw(const World& world) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  const glm::vec2 output(static_cast<float>(w), static_cast<float>(h));
  const Camera* camera = first_camera(world);
  const SDL_Color background =
      camera ? color_of(camera->background, camera->object(), 1.0f) : kBlack;
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target_, background.r, background.g, background.b, 255);
  SDL_RenderClear(target_);
  if (camera) draw_world(world, *camera, output);
  draw_interface(world, output);
  sprites_.end_frame();
  text_.end_frame();
}

void Renderer::draw_world(const World& world, const Camera& camera, glm::vec2 output) {
  if (!(camera.height > 0.0f)) {
    report("object \"" + camera.object().name() + "\": the camera's height must be above 0");
    return;
  }
  queue_.clear();
  for (const auto& object : world.objects())
    if (const SpriteRenderer* sprite = running<SpriteRenderer>(*object)) queue_.push_back(sprite);
  std::stable_sort(
      queue_.begin(), queue_.end(),
      [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->order < b->order; });
  const View view{glm::vec2(camera.object().position()), output.y / camera.height, output};
  for (const SpriteRenderer* sprite : queue_) draw_sprite(*sprite, view);
}

void Renderer::draw_sprite(const SpriteRenderer& sprite, const View& view) {
  const Object& object = sprite.object();
  const Animator* animator = running<Animator>(object);
  const glm::vec2 laid_out = glm::abs(sprite.size) * view.pixels;
  const glm::vec2 drawn = laid_out * (animator ? animator->scale() : 1.0f);
  const glm::vec2 at = glm::vec2(object.position()) - view.eye;
  const glm::vec2 center(view.output.x * 0.5f + at.x * view.pixels,
                         view.output.y * 0.5f - at.y * view.pixels);
  // Off the output whatever its turn: not drawn, and not rasterised either.
  const float reach = glm::length(drawn) * 0.5f;
  if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > view.output.x ||
      center.y - reach > view.output.y)
    return;
  SDL_Texture* texture = sprites_.get(sprite.sprite.name, laid_out);
  if (!texture) return;
  modulate(texture, color_of(sprite.color, object, animator ? animator->alpha() : 1.0f));
  const SDL_FRect to{center.x - drawn.x * 0.5f, center.y - drawn.y * 0.5f, drawn.x, drawn.y};
  const float angle = object.screen_angle();
  const bool flipped = drawn_flipped(object);
  if (angle == 0.0f && !flipped) {
    SDL_RenderCopyF(target_, texture, nullptr, &to);
    return;
  }
  // SDL turns clockwise on a y-down output; the world turns counter-clockwise.
  SDL_RenderCopyExF(target_, texture, nullptr, &to, -angle, nullptr,
                    flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void Renderer::draw_interface(const World& world, glm::vec2 output) {
  layout_.build(world, output);
  for (const UiNode& node : layout_.nodes()) {
    const Object& object = *node.object;
    if (node.unknown_anchor)
      report("object \"" + object.name() + "\": unknown anchor \"" + object.find<Rect>()->anchor +
             "\" (center, top, bottom, left, right, top_left, top_right, bottom_left, "
             "bottom_right or stretch); placed at the centre");
    if (const Image* image = running<Image>(object)) draw_image(*image, node);
    if (const Button* button = running<Button>(object))
      draw_picture(button->sprite.name, faded(kWhite, node.alpha), node);
    if (const Text* text = running<Text>(object)) draw_text(*text, node);
  }
}

void Renderer::draw_image(const Image& image, const UiNode& node) {
  const SDL_Color color = color_of(image.color, image.object(), node.alpha);
  const bool vertical = image.fill_method == "vertical";
  if (!vertical && image.fill_method != "horizontal")
    report("object \"" + image.object().name() + "\": unknown fill_method \"" + image.fill_method +
           "\" (horizontal or vertical); filled horizontally");
  const float fill = std::isnan(image.fill) ? 0.0f : std::clamp(image.fill, 0.0f, 1.0f);
  if (fill >= 1.0f) return draw_picture(image.sprite.name, color, node);
  SDL_Texture* texture = sprites_.get(image.sprite.name, node.size / node.zoom);
  if (!texture || fill <= 0.0f) return;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  // The shown share of the picture, taken from the left or from the bottom.
  SDL_Rect from{0, 0, w, h};
  SDL_FRect to{node.center.x - node.size.x * 0.5f, node.center.y - node.size.y * 0.5f, node.size.x,
               node.size.y};
  if (vertical) {
    from.h = static_cast<int>(std::lround(static_cast<float>(h) * fill));
    from.y = h - from.h;
    to.y += to.h * (1.0f - fill);
    to.h *= fill;
  } else {
    from.w = static_cast<int>(std::lround(static_cast<float>(w) * fill));
    to.w *= fill;
  }
  modulate(texture, color);
  SDL_RenderCopyF(target_, texture, &from, &to);
}

void Renderer::draw_picture(const std::string& sprite, SDL_Color color, const UiNode& node) {
  SDL_Texture* texture = sprites_.get(sprite, node.size / node.zoom);
  if (!texture) return;
  modulate(texture, color);
  const SDL_FRect to{node.center.x - node.size.x * 0.5f, node.center.y - node.size.y * 0.5f,
                     node.size.x, node.size.y};
  SDL_RenderCopyF(target_, texture, nullptr, &to);
}

void Renderer::draw_text(const Text& text, const UiNode& node) {
  TextStyle style;
  style.pixel_size = text.font_size * layout_.scale();
  style.bold = text.bold;
  style.color = color_of(text.color, text.object(), node.alpha);
  if (!text.outline.empty()) style.outline = color_of(text.outline, text.object(), node.alpha);
  if (text.align == "left") {
    style.align = TextAlign::Left;
  } else if (text.align == "right") {
    style.align = TextAlign::Right;
  } else if (text.align != "center") {
    report("object \"" + text.object().name() + "\": unknown align \"" + text.align +
           "\" (left, center or right); centred");
  }
  text_.draw(text.text, style, node.center, node.size / node.zoom, node.zoom);
}

SDL_Color Renderer::color_of(const std::string& text, const Object& where, float alpha) {
  std::optional<SDL_Color> color = parse_color(text);
  if (!color) {
    report("object \"" + where.name() + "\": colour \"" + text +
           "\" is not #rrggbb or #rrggbbaa; drawn white");
    color = kWhite;
  }
  return faded(*color, alpha);
}

void Renderer::report(const std::string& problem) {
  if (reported_.insert(problem).second) std::cerr << "suzul: " << problem << '\n';
}

}  // namespace eng
