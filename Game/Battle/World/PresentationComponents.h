#pragma once
// Small components that show what happens to an entity: hit particles, the dying flag that
// weapons respect, blood on the ground, the heal effect, the animator hook that reports the end
// of an animation state, and the arrows lodged in a body.

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Random.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

// Restarts its particle object on every hit; the burst ends by itself after DURATION seconds of
// battle time (the entity's Updater ages it, so it freezes with a paused battle). Each life
// starts without a burst.
class HasBeAttackedAnimation : public Engine::Component {
public:
    // A short white flash of the body with sparks.
    static constexpr float DURATION = 0.2f;

    void SetParticle(Engine::Object* particle) { _particle = particle; }
    Engine::Object* Particle() const { return _particle; }
    void BeAttacked();
    int PlayCount() const { return _playCount; }
    bool IsPlaying() const { return _playing; }
    // 0 at the hit, 1 when the burst is over.
    float Progress() const { return _playing ? _elapsed / DURATION : 1.0f; }

protected:
    void Awake() override;

private:
    void Age(float delta);
    void Stop();

    Engine::Object* _particle = nullptr;
    int _playCount = 0;
    bool _playing = false;
    float _elapsed = 0.0f;
};

// Set when the body dies (or a projectile lies spent): weapons ignore it. Cleared each life.
class HasDyingAnimation : public EntityComponent {
public:
    bool IsDying = false;

protected:
    void Awake() override;
};

// Leaves a blood stain (a pooled EffectBloodOnGround entity) under the owner on every hit.
class HasEffectBloodOnGround : public Engine::Component {
public:
    // The stain; none when its class or the owner's battle is missing.
    Entity* Show(Entity& owner);

private:
    // The stain's scatter comes from a random source of its own: where blood lands must not
    // change what the battle's random source gives the fight.
    Engine::Random _scatter;
};

// Reports when the animator leaves the state it is attached to.
class AnimFrameBehaviour : public Engine::Component {
public:
    std::function<void()> AnimComplete;
    // Called by the animator when it leaves the state.
    void NotifyStateExit() {
        if (AnimComplete) AnimComplete();
    }
};

// Shows the heal effect object until its animation state ends: the state lasts DURATION
// seconds of battle time, aged by the entity's Updater, and its end is reported through the
// object's AnimFrameBehaviour (or, without one, hides the object directly). Each life starts
// with the effect hidden.
class HasHealAnimation : public Engine::Component {
public:
    static constexpr float DURATION = 0.8f;

    void SetAnimator(Engine::Object* animator) { _animator = animator; }
    Engine::Object* Animator() const { return _animator; }
    void Show();
    bool IsShowing() const;
    // 0 when shown, 1 at the end of the state.
    float Progress() const { return _playing ? _elapsed / DURATION : 1.0f; }

protected:
    void Awake() override;

private:
    void Age(float delta);

    Engine::Object* _animator = nullptr;
    bool _playing = false;
    float _elapsed = 0.0f;
};

// Arrows lodged in the body; all destroyed (and their timers cleared) when the entity leaves.
class CanAttachArrow : public EntityComponent {
public:
    void Initialize();
    void Attach(Engine::Object& item);
    // Destroys the oldest lodged arrow after `duration` seconds of battle time.
    void Attach(Engine::Object& item, float duration);
    size_t Count() const { return _items.size(); }

protected:
    void Awake() override;

private:
    void DestroyOldest(int ticket);

    bool _initialized = false;
    std::deque<Engine::ObjectHandle> _items;
    // (ticket, timer key) of the pending removals.
    std::vector<std::pair<int, int>> _timers;
    int _nextTicket = 1;
};

}  // namespace Tolvar
