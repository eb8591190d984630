/*
 * Keeps the daily gift's panel in step with the clock and the store, and pays a gift when it is
 * taken. At its start and every frame the gift component gets the current offer and caches it; the
 * day cards read their state and amounts from that cache. Taking a gift stores the reward together
 * with its date and streak day, from which the next refresh finds nothing due.
 */
#include "gift/daily_gift.hpp"

#include "platform/api.hpp"
#include "platform/system/calendar.hpp"
#include "platform/system/events.hpp"
#include "score/number_text.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(günlükhediye);
SUZUL_COMPONENT(hediyegünü);

namespace {

constexpr eng::NumberRange kAmounts{0.0, 1e6};

}  // namespace

void günlükhediye::describe(eng::Fields<günlükhediye>& f) {
  f("rozet", &günlükhediye::rozet)("panel", &günlükhediye::panel)("al", &günlükhediye::al)(
      "yarın", &günlükhediye::yarın)("ilkpara", &günlükhediye::ilkpara, kAmounts)(
      "paraartışı", &günlükhediye::paraartışı, kAmounts)("elmas", &günlükhediye::elmas, kAmounts)(
      "efekt", &günlükhediye::efekt)("bugün", &günlükhediye::bugün)("gün", &günlükhediye::gün)(
      "alınan", &günlükhediye::alınan)("bozukbildirildi", &günlükhediye::bozukbildirildi);
  f.operation("hediyeac", &günlükhediye::hediyeac);
  f.operation("hediyekapa", &günlükhediye::hediyekapa);
  f.operation("hediyeal", &günlükhediye::hediyeal);
}

// With the default values day 1 pays 100, day 3 pays 100 + 50 * 2 = 200 and day 6 pays 350; day 7
// skips the formula.
float günlükhediye::amount(int day) const {
  if (day == gift::kStreakDays) return elmas;
  return ilkpara + paraartışı * static_cast<float>(day - 1);
}

void günlükhediye::refresh() {
  const eng::Date today = eng::today();
  const gift::Offer offer = gift::offer(today, eng::store().get(keys::hediyetarihi),
                                        eng::store().get(keys::hediyeserisi));
  // This runs every frame, so the flag keeps a damaged store from adding an event each time.
  if (!offer.damage.empty() && !bozukbildirildi) {
    bozukbildirildi = true;
    eng::events().add(eng::EventKind::Error, "günlükhediye on object \"" + object().name() +
                                                 "\": " + offer.damage +
                                                 "; the streak starts again");
  }
  bugün = eng::date_number(today);
  gün = offer.day;
  alınan = offer.taken;
  rozet->set_active(offer.due);
  al->set_active(offer.due);
  yarın->set_active(!offer.due);
}

void günlükhediye::hediyeac(int button) {
  if (button == 1) panel->set_active(true);
}

void günlükhediye::hediyekapa(int button) {
  if (button == 1) panel->set_active(false);
}

void günlükhediye::hediyeal(int button) {
  if (button != 1) return;
  // Worked out afresh at the press: once today's date is stored, a second press gets day 0 and
  // pays nothing.
  refresh();
  if (gün == 0) return;
  eng::Store& store = eng::store();
  if (gün == gift::kStreakDays)
    store.set(keys::elmaslarımız, store.get(keys::elmaslarımız) + amount(gün));
  else
    store.set(keys::para, store.get(keys::para) + amount(gün));
  store.set(keys::hediyetarihi, bugün);
  store.set(keys::hediyeserisi, gün);
  // The gift and its day in one hand-off, now: a kill after it keeps both, one before it neither.
  try {
    store.commit();
  } catch (const eng::StoreError& e) {
    eng::events().add(eng::EventKind::Error, e.what());
  }
  // Has to come after the writes, because it sets gün to 0 while the payment and the stored streak
  // day still need it.
  refresh();
  eng::spawn(efekt, *panel);
}

void hediyegünü::describe(eng::Fields<hediyegünü>& f) {
  f("hediye", &hediyegünü::hediye)("gün", &hediyegünü::gün)("kutu", &hediyegünü::kutu)(
      "miktar", &hediyegünü::miktar)("tik", &hediyegünü::tik)("alındı", &hediyegünü::alındı)(
      "bugün", &hediyegünü::bugün)("sonra", &hediyegünü::sonra);
}

void hediyegünü::update() {
  const günlükhediye& gift = *hediye;
  // With day 4 due, three days count as taken: cards 1 to 3 show alındı, card 4 bugün and cards 5
  // to 7 sonra.
  const bool taken = gün <= gift.taken_days();
  numtext::show(*miktar, numtext::whole_text(gift.amount(gün), "+"));
  tik->set_active(taken);
  kutu->sprite = taken ? alındı : gift.due_day() == gün ? bugün : sonra;
}
