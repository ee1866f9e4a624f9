#pragma once
// Small components that show what happens to an entity: hit particles, the dying flag that
// weapons respect, blood on the ground, the heal effect, the animator hook that reports the end
// of an animation state, and the arrows lodged in a body.

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Component.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

// Restarts its particle object on every hit.
class HasBeAttackedAnimation : public Engine::Component {
public:
    void SetParticle(Engine::Object* particle) { _particle = particle; }
    void BeAttacked();
    int PlayCount() const { return _playCount; }

protected:
    void Awake() override;

private:
    Engine::Object* _particle = nullptr;
    int _playCount = 0;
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

// Shows the heal effect object until its animation state ends.
class HasHealAnimation : public Engine::Component {
public:
    void SetAnimator(Engine::Object* animator) { _animator = animator; }
    void Show();

protected:
    void Awake() override;

private:
    Engine::Object* _animator = nullptr;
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
