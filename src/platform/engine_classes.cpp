// Engine components are registered by hand: a static library drops unreferenced registrations.
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

void register_engine_classes() {
  static bool done = false;  // not a guarded static: registering re-enters this function
  if (done) return;
  done = true;
  {
    register_class<SpriteRenderer>("sprite_renderer");
    register_class<Camera>("camera");
    register_class<Canvas>("canvas");
    register_class<FirstTapHint>("first_tap_hint");
    register_class<Rect>("rect");
    register_class<Column>("column");
    register_class<Text>("text");
    register_class<Image>("image");
    register_class<Button>("button");
    register_class<Panel>("panel");
    register_class<Rigidbody>("rigidbody");
    register_class<Collider>("collider");
    register_class<AudioSource>("audio_source");
    register_class<Animator>("animator");
  }
}

}  // namespace eng
