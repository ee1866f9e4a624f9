/*
 * Runs the short-lived effects of an entity's life: hit burst, heal effect, blood stains and
 * lodged arrows. The timed effects are started by a call, aged by the Updater's update callback
 * and reset by its begin callback, so a reused entity doesn't inherit them. Lodged arrows are
 * instead cleaned up by the end callback, and stains are separate pooled entities handed to the
 * entity manager.
 */
#include "Game/Battle/World/PresentationComponents.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void HasBeAttackedAnimation::Awake() {
    Stop();
    if (auto* updater = GetComponent<Updater>()) {
        updater->OnBegin([this] { Stop(); });
        updater->OnUpdate([this](float delta) { Age(delta); });
    }
}

void HasBeAttackedAnimation::BeAttacked() {
    ++_playCount;
    _playing = true;
    _elapsed = 0.0f;
    if (!_particle) return;
    // Switching off first makes a hit during a running burst start the particle object afresh,
    // since it may still be active.
    _particle->SetActive(false);
    _particle->SetActive(true);
}

void HasBeAttackedAnimation::Age(float delta) {
    if (!_playing) return;
    _elapsed += delta;
    if (_elapsed >= DURATION) Stop();
}

void HasBeAttackedAnimation::Stop() {
    _playing = false;
    _elapsed = 0.0f;
    if (_particle) _particle->SetActive(false);
}

void HasDyingAnimation::Awake() {
    if (auto* updater = GetComponent<Updater>()) updater->OnBegin([this] { IsDying = false; });
}

Entity* HasEffectBloodOnGround::Show(Entity& owner) {
    IEntityManager* manager = owner.EntityManager();
    if (!manager || !manager->PoolManager()) return nullptr;
    const EntityClass* stainClass = EntityClass::FindByName("EffectBloodOnGround");
    if (!stainClass) {
        // The missing class is logged once for the whole program, not on every hit.
        static bool reported = false;
        if (!reported) Engine::Log::Error("HasEffectBloodOnGround: no EffectBloodOnGround entity class is known");
        reported = true;
        return nullptr;
    }
    Entity* stain = manager->PoolManager()->Create(*stainClass);
    if (!stain) return nullptr;
    Engine::Vec2 at = owner.Position();
    // Each axis shifts by up to 0.1, so repeated hits on a standing unit don't stack their stains
    // on one point.
    at.x += _scatter.Range(-0.1f, 0.1f);
    at.y += _scatter.Range(-0.1f, 0.1f);
    stain->GetObject().SetLocalPosition(at);
    stain->GetObject().SetParent(manager->View(), false);
    manager->AddEntity(*stain);
    return stain;
}

void HasHealAnimation::Awake() {
    if (_animator) _animator->SetActive(false);
    if (auto* updater = GetComponent<Updater>()) {
        updater->OnBegin([this] {
            _playing = false;
            if (_animator) _animator->SetActive(false);
        });
        updater->OnUpdate([this](float delta) { Age(delta); });
    }
}

void HasHealAnimation::Age(float delta) {
    if (!_playing) return;
    _elapsed += delta;
    if (_elapsed < DURATION) return;
    // Cleared before the end is reported, so the next update doesn't report it again.
    _playing = false;
    if (!_animator) return;
    // With a hook, hiding is left to the AnimComplete callback that Show installed.
    if (auto* hook = _animator->GetComponent<AnimFrameBehaviour>()) hook->NotifyStateExit();
    else _animator->SetActive(false);
}

bool HasHealAnimation::IsShowing() const { return _animator && _animator->IsActiveSelf(); }

void HasHealAnimation::Show() {
    if (!_animator) return;
    _playing = true;
    _elapsed = 0.0f;
    _animator->SetActive(true);
    if (auto* hook = _animator->GetComponent<AnimFrameBehaviour>()) {
        // The callback keeps a handle rather than the pointer, so it does nothing if the effect
        // object is gone by then.
        Engine::ObjectHandle handle = _animator->Handle();
        hook->AnimComplete = [handle] {
            if (Engine::Object* o = handle.Get()) o->SetActive(false);
        };
    }
}

void CanAttachArrow::Awake() { Initialize(); }

void CanAttachArrow::Initialize() {
    // A second call would register the end callback twice.
    if (_initialized) return;
    _initialized = true;
    if (auto* updater = GetComponent<Updater>()) {
        updater->OnEnd([this] {
            // Pending timers are cancelled along with the arrows; one left running could fire in a
            // later life and remove an arrow that lodged then.
            if (IEntityManager* manager = EntityManager())
                if (IScheduleManager* scheduler = manager->ScheduleManager())
                    for (auto& timer : _timers) scheduler->Clear(timer.second);
            _timers.clear();
            for (auto& handle : _items)
                if (Engine::Object* o = handle.Get()) o->Destroy();
            _items.clear();
        });
    }
}

void CanAttachArrow::Attach(Engine::Object& item) { _items.push_back(item.Handle()); }

void CanAttachArrow::Attach(Engine::Object& item, float duration) {
    Attach(item);
    IEntityManager* manager = EntityManager();
    IScheduleManager* scheduler = manager ? manager->ScheduleManager() : nullptr;
    if (!scheduler) return;
    // The callback needs a name for its own entry in _timers, but the scheduler's key is known
    // only after ScheduleOnce returns; the ticket is known beforehand.
    const int ticket = _nextTicket++;
    const int key = scheduler->ScheduleOnce(duration, [this, ticket] { DestroyOldest(ticket); });
    _timers.emplace_back(ticket, key);
}

// The ticket picks the timer entry, not the arrow: the front of the queue goes. If A is attached
// for 5 seconds and then B for 2, the first timer to fire removes A and the second removes B.
void CanAttachArrow::DestroyOldest(int ticket) {
    std::erase_if(_timers, [ticket](const auto& timer) { return timer.first == ticket; });
    if (_items.empty()) return;
    if (Engine::Object* o = _items.front().Get()) o->Destroy();
    _items.pop_front();
}

}  // namespace Tolvar
