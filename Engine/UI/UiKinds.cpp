/*
 * Teaches the component registry how to fill interface components from template fields.
 * RegisterUiKinds ties each kind's name to a reader that copies fields into a component, mostly
 * passing the component's present value as the fallback so that an absent field changes nothing.
 * The helpers above it turn text into colours, alignments and anchors, and report bad values
 * through the fields object. Within a reader the order can matter, as some fields refine or depend
 * on ones read before them.
 */
#include "Engine/UI/UiKinds.h"

#include <algorithm>
#include <cmath>

#include "Engine/UI/BackKey.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/ScrollView.h"
#include "Engine/UI/SkeletonView.h"
#include "Engine/UI/UiCanvas.h"

namespace Engine {

namespace {

// An absent field gives the fallback silently; text that does not parse is reported and gives the
// fallback as well, so a typo leaves the colour as it was.
Color ReadColor(const TemplateFields& f, const std::string& key, Color fallback) {
    if (!f.Has(key)) return fallback;
    std::string text = f.String(key);
    auto c = Color::Parse(text);
    if (!c) {
        f.Error(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return fallback;
    }
    return *c;
}

std::uint8_t AlphaByte(double alpha) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

void ReadRect(RectTransform& rt, const TemplateFields& f) {
    // The raw value is looked at first because the field takes two forms, a preset name or four
    // numbers. [0, 0, 1, 1] spans the whole parent, and size is then added to that span. Bad input
    // is reported and does not stop the remaining fields from being read.
    if (const auto* anchor = f.Raw("anchor")) {
        if (anchor->is_string()) {
            if (!rt.SetPreset(anchor->get<std::string>())) f.Error("anchor", "unknown preset");
        } else {
            auto n = f.Numbers("anchor");
            if (n.size() == 4) rt.SetAnchors({float(n[0]), float(n[1])}, {float(n[2]), float(n[3])});
            else f.Error("anchor", "expected a preset name or [minX, minY, maxX, maxY]");
        }
    }
    rt.pivot = f.Vector("pivot", rt.pivot);
    rt.size = f.Vector("size", rt.size);
    // Position belongs to the object, not to this component, so it is written only when given;
    // otherwise the object stays where it is.
    if (f.Has("pos")) f.Owner().SetLocalPosition(f.Vector("pos"));
    rt.alpha = static_cast<float>(f.Number("alpha", rt.alpha));
    rt.clipsChildren = f.Bool("clip", rt.clipsChildren);
}

HAlign ReadAlign(const TemplateFields& f, HAlign fallback) {
    std::string a = f.String("align");
    if (a.empty()) return fallback;
    if (a == "left") return HAlign::Left;
    if (a == "right") return HAlign::Right;
    // An unknown word is reported and then treated as center, not as the fallback, which serves
    // only an absent or empty field. ReadVAlign works the same way with middle.
    if (a != "center") f.Error("align", "expected left, center or right");
    return HAlign::Center;
}

VAlign ReadVAlign(const TemplateFields& f, VAlign fallback) {
    std::string a = f.String("valign");
    if (a.empty()) return fallback;
    if (a == "top") return VAlign::Top;
    if (a == "bottom") return VAlign::Bottom;
    if (a != "middle") f.Error("valign", "expected top, middle or bottom");
    return VAlign::Middle;
}

}  // namespace

void RegisterUiKinds(ComponentKinds& kinds) {
    kinds.Register<RectTransform>("RectTransform", ReadRect);
    kinds.Register<UiCanvas>("UiCanvas", [](UiCanvas& c, const TemplateFields& f) { c.order = f.Int("order", c.order); });
    kinds.Register<Image>("Image", [](Image& img, const TemplateFields& f) {
        img.sprite = f.String("sprite", img.sprite);
        img.color = ReadColor(f, "color", img.color);
        // Read after the colour because it replaces that colour's alpha: "#ffffff80" with alpha
        // 0.25 ends with an alpha byte of 64.
        if (f.Has("alpha")) img.color.a = AlphaByte(f.Number("alpha"));
        std::string fill = f.String("fill");
        if (fill == "horizontal") img.fill = Image::Fill::Horizontal;
        else if (fill == "radial") img.fill = Image::Fill::Radial;
        else if (!fill.empty() && fill != "none") f.Error("fill", "expected none, horizontal or radial");
        img.fillAmount = static_cast<float>(f.Number("fillAmount", img.fillAmount));
        img.fillFromRight = f.Bool("fillFromRight", img.fillFromRight);
        img.preserveAspect = f.Bool("preserveAspect", img.preserveAspect);
        img.radius = static_cast<float>(f.Number("radius", img.radius));
        img.edge = static_cast<float>(f.Number("edge", img.edge));
        img.outlineColor = ReadColor(f, "outline", img.outlineColor);
        // Naming an outline colour is enough to get a visible outline, 3 wide by default. An
        // explicit width wins, and without either field the width stays as it was.
        img.outlineWidth = static_cast<float>(f.Number("outlineWidth", f.Has("outline") ? 3.0 : img.outlineWidth));
        img.shadow = f.Bool("shadow", img.shadow);
        img.raycastTarget = f.Bool("raycast", img.raycastTarget);
    });
    kinds.Register<Label>("Label", [](Label& l, const TemplateFields& f) {
        l.text = f.String("text", l.text);
        l.size = static_cast<float>(f.Number("size", l.size));
        // Needs the size read above. When no minimum is given it is lowered to the size if need
        // be, so it does not exceed it: a minimum of 20 with size 16 becomes 16.
        l.minSize = static_cast<float>(f.Number("minSize", std::min<double>(l.minSize, l.size)));
        if (f.Bool("bold", false)) l.font = FontStyle::Bold;
        l.color = ReadColor(f, "color", l.color);
        if (f.Has("alpha")) l.color.a = AlphaByte(f.Number("alpha"));
        l.align = ReadAlign(f, l.align);
        l.valign = ReadVAlign(f, l.valign);
        l.wrap = f.Bool("wrap", l.wrap);
        l.raycastTarget = f.Bool("raycast", l.raycastTarget);
    });
    kinds.Register<Button>("Button", [](Button& b, const TemplateFields& f) {
        b.onClick = f.String("onClick", b.onClick);
        // References are kept as handles. One that yields no object leaves the present target in
        // place.
        if (f.Has("target"))
            if (Object* t = f.ObjectRef("target")) b.target = t->Handle();
        if (f.Has("image"))
            if (auto* img = f.ComponentRef<Image>("image")) b.image = img->HandleAs<Image>();
        // Unlike the fields above, this one does not fall back to the present state: a template
        // that leaves it out makes the button interactable.
        b.SetInteractable(f.Bool("interactable", true));
    });
    kinds.Register<ScrollView>("ScrollView", [](ScrollView& s, const TemplateFields& f) {
        if (Object* c = f.ObjectRef("content")) s.content = c->Handle();
        s.horizontal = f.Bool("horizontal", s.horizontal);
        s.vertical = f.Bool("vertical", s.vertical);
        s.inertia = f.Bool("inertia", s.inertia);
        s.decelerationRate = static_cast<float>(f.Number("decelerationRate", s.decelerationRate));
    });
    kinds.Register<InputField>("InputField", [](InputField& i, const TemplateFields& f) {
        if (f.Has("text"))
            if (auto* l = f.ComponentRef<Label>("text")) i.textLabel = l->HandleAs<Label>();
        if (f.Has("placeholder"))
            if (auto* l = f.ComponentRef<Label>("placeholder")) i.placeholder = l->HandleAs<Label>();
        // The lower bound is applied while the number is still signed. Without it, -1 would turn
        // into an enormous limit in the cast to size_t; here it becomes 1.
        i.maxLength = static_cast<std::size_t>(std::max(1, f.Int("maxLength", static_cast<int>(i.maxLength))));
    });
    kinds.Register<BackKey>("BackKey", [](BackKey& k, const TemplateFields& f) {
        k.onBack = f.String("onBack", k.onBack);
        if (f.Has("target"))
            if (Object* t = f.ObjectRef("target")) k.target = t->Handle();
    });
    kinds.Register<SkeletonView>("SkeletonView", [](SkeletonView& v, const TemplateFields& f) {
        v.timeScale = static_cast<float>(f.Number("timeScale", v.timeScale));
        v.mirror = f.Bool("mirror", v.mirror);
        v.padding = static_cast<float>(f.Number("padding", v.padding));
        v.raycastTarget = f.Bool("raycast", v.raycastTarget);
        // Skin and animation first: the skeleton then loads wearing and playing them.
        if (f.Has("skin")) v.SetSkin(f.String("skin"));
        // With no skeleton yet, SetAnimation only stores the name and loop flag, and SetSkeleton
        // applies them through Restart with a single measurement. An unknown name is therefore
        // logged when the skeleton loads. The loop field is read only along with an animation.
        if (f.Has("animation")) v.SetAnimation(f.String("animation"), f.Bool("loop", true));
        if (f.Has("skeleton")) v.SetSkeleton(f.String("skeleton"));
    });
}

}  // namespace Engine
