/*
 * Turns a skeleton's JSON text into a checked SkeletonData and keeps the results for later loads.
 * LoadSkeleton finds the file, looks in a process-wide cache guarded by a mutex, and on a miss
 * reads the text and hands it to SkeletonData::Parse. Parse lets a SkeletonParser fill a new
 * object section by section, names being resolved to indices on the way, so each section has to
 * come after those it refers to. The first problem found stops the parse and becomes the error
 * text, and the half-filled object is dropped. The skeleton is handed out as pointer to const, so
 * callers can share one instance.
 */
#include "Engine/Skeleton/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {

using Json = nlohmann::ordered_json;

// Holds the state of one parse: the skeleton being filled and the first error. The readers return
// false once something is wrong, and callers pass that straight up, so what is in data counts only
// when Run has returned true.
struct SkeletonParser {
    SkeletonData& data;
    std::string error;

    // Returns false so that a check can report and leave in one statement. Only the first message
    // is kept. With source "Skeletons/a.json", path "slots[2].bone" and message "missing", the
    // error reads "Skeletons/a.json: slots[2].bone: missing".
    bool Fail(const std::string& path, const std::string& message) {
        if (error.empty()) error = data._source + ": " + path + ": " + message;
        return false;
    }

    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }
    // The bound of 1e9 lies far inside float's range, so a value that passes can be narrowed to
    // float without overflowing.
    static bool InRange(double v) { return std::isfinite(v) && std::abs(v) <= 1e9; }

    // An absent optional member succeeds with out left null, so callers passing required as false
    // must test the pointer before using it. A member that is present but not an object fails
    // either way.
    bool Object(const Json& parent, const char* key, const std::string& path, const Json*& out, bool required) {
        out = nullptr;
        auto it = parent.find(key);
        if (it == parent.end()) return required ? Fail(path, "missing") : true;
        if (!it->is_object()) return Fail(path, "must be an object");
        out = &*it;
        return true;
    }

    // Tests the value as a double before narrowing it. An absent key succeeds and leaves out
    // untouched, so callers for whom the number is mandatory check contains first.
    bool Number(const Json& parent, const char* key, const std::string& path, float& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return true;  // keeps the default
        if (!it->is_number()) return Fail(path, "must be a number");
        const double v = it->get<double>();
        if (!InRange(v)) return Fail(path, "must be a finite number");
        out = static_cast<float>(v);
        return true;
    }

    // An empty string is refused like a wrong type, so after a successful required read the text
    // has at least one character.
    bool Text(const Json& parent, const char* key, const std::string& path, std::string& out, bool required) {
        auto it = parent.find(key);
        if (it == parent.end()) return required ? Fail(path, "missing") : true;
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) return Fail(path, "must be a text");
        out = it->get<std::string>();
        return true;
    }

    bool Point(const Json& value, const std::string& path, Vec2& out) {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            return Fail(path, "must be [x, y]");
        const double x = value[0].get<double>();
        const double y = value[1].get<double>();
        // Checked as doubles: a double beyond float's range has no float to become.
        if (!InRange(x) || !InRange(y)) return Fail(path, "must be finite numbers");
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }

    // Appends to out as it goes, so out may hold some of the points when a later one fails; the
    // callers then give up the whole attachment. The minimum is 2 for a stroke and 3 for a
    // polygon.
    bool Points(const Json& parent, const std::string& path, size_t minimum, std::vector<Vec2>& out) {
        auto it = parent.find("points");
        if (it == parent.end()) return Fail(path + ".points", "missing");
        if (!it->is_array() || it->size() < minimum)
            return Fail(path + ".points", "needs at least " + std::to_string(minimum) + " points");
        for (size_t i = 0; i < it->size(); ++i) {
            Vec2 p;
            if (!Point((*it)[i], path + ".points[" + std::to_string(i) + "]", p)) return false;
            out.push_back(p);
        }
        return true;
    }

    // The index returned is the role's position in the palette, which is also its position in
    // every skin's colours. Answers -1 for an unknown role.
    int Role(const std::string& name) const {
        auto it = std::find(data._roles.begin(), data._roles.end(), name);
        return it == data._roles.end() ? -1 : static_cast<int>(it - data._roles.begin());
    }

    // Answers -1 for an unknown name. In a skin -1 also means an empty slot, so callers must
    // reject an unknown name before storing the result.
    int AttachmentIndex(const std::string& name) const {
        for (size_t i = 0; i < data._attachments.size(); ++i)
            if (data._attachments[i].name == name) return static_cast<int>(i);
        return -1;
    }

    bool Colour(const Json& value, const std::string& path, Rgba& out) {
        if (!value.is_string()) return Fail(path, "must be a colour \"#rrggbb\"");
        auto parsed = Rgba::Parse(value.get<std::string>());
        if (!parsed) return Fail(path, "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out = *parsed;
        return true;
    }

    // Fills the roles and the first skin's colours side by side, so entry n of one belongs to
    // entry n of the other. This has to run first: attachments look up roles, and later skins are
    // copied from the skin made here. Its slot attachments stay empty until Slots has run.
    bool Palette(const Json& root) {
        const Json* colours;
        if (!Object(root, "colours", "colours", colours, true)) return false;
        SkeletonSkin base{"default", {}, {}};
        for (auto it = colours->begin(); it != colours->end(); ++it) {
            Rgba c;
            if (!Colour(it.value(), "colours." + it.key(), c)) return false;
            data._roles.push_back(it.key());
            base.colours.push_back(c);
        }
        data._skins.push_back(std::move(base));
        return true;
    }

    // Bones are stored in file order, and a parent is looked up only among those already stored. A
    // parent's index is therefore always lower than its child's, which rules out cycles and lets
    // world transforms be worked out in one forward pass.
    bool Bones(const Json& root) {
        auto it = root.find("bones");
        if (it == root.end() || !it->is_array() || it->empty())
            return Fail("bones", "must be a list of at least one bone");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& b = (*it)[i];
            const std::string path = "bones[" + std::to_string(i) + "]";
            if (!b.is_object()) return Fail(path, "must be an object");
            SkeletonBone bone;
            if (!Text(b, "name", path + ".name", bone.name, true)) return false;
            // The bone itself is not in the list yet, so a match can only be an earlier one.
            // Unique names matter because slots and timelines refer to bones by name.
            if (data.FindBone(bone.name) >= 0) return Fail(path + ".name", "bone " + Quote(bone.name) + " is repeated");
            if (b.contains("parent")) {
                std::string parent;
                if (!Text(b, "parent", path + ".parent", parent, true)) return false;
                bone.parent = data.FindBone(parent);
                // The first bone fails here if it names a parent, since nothing is stored yet to
                // match. Together with the branch below this gives exactly one root, at index 0.
                if (bone.parent < 0) return Fail(path + ".parent", "unknown bone " + Quote(parent) + " (parents come first)");
            } else if (i > 0) {
                return Fail(path + ".parent", "missing (only the first bone is the root)");
            }
            if (!Number(b, "x", path + ".x", bone.position.x) || !Number(b, "y", path + ".y", bone.position.y) ||
                !Number(b, "rotation", path + ".rotation", bone.rotation) ||
                !Number(b, "scaleX", path + ".scaleX", bone.scale.x) ||
                !Number(b, "scaleY", path + ".scaleY", bone.scale.y))
                return false;
            data._bones.push_back(std::move(bone));
        }
        return true;
    }

    // Reads the shapes that slots and skins refer to by name. Each type has its own geometry,
    // while width and colour are read the same way for all three.
    bool Attachments(const Json& root) {
        const Json* list;
        if (!Object(root, "attachments", "attachments", list, true)) return false;
        for (auto it = list->begin(); it != list->end(); ++it) {
            const std::string path = "attachments." + it.key();
            const Json& a = it.value();
            if (!a.is_object()) return Fail(path, "must be an object");
            SkeletonAttachment att;
            att.name = it.key();
            std::string type;
            if (!Text(a, "type", path + ".type", type, true)) return false;
            if (type == "stroke") {
                att.kind = AttachmentKind::Stroke;
                if (!Points(a, path, 2, att.points)) return false;
            } else if (type == "circle") {
                att.kind = AttachmentKind::Circle;
                if (!Number(a, "x", path + ".x", att.centre.x) || !Number(a, "y", path + ".y", att.centre.y))
                    return false;
                if (!a.contains("radius")) return Fail(path + ".radius", "missing");
                if (!Number(a, "radius", path + ".radius", att.radius)) return false;
                // Tested after narrowing to float, so a tiny positive number such as 1e-60, which
                // becomes 0 as a float, is refused too.
                if (!(att.radius > 0)) return Fail(path + ".radius", "must be positive");
                if (a.contains("fill")) {
                    if (!a["fill"].is_boolean()) return Fail(path + ".fill", "must be true or false");
                    att.filled = a["fill"].get<bool>();
                }
            } else if (type == "polygon") {
                att.kind = AttachmentKind::Polygon;
                if (!Points(a, path, 3, att.points)) return false;
            } else {
                return Fail(path + ".type", "must be \"stroke\", \"circle\" or \"polygon\", not " + Quote(type));
            }
            // Width is optional and keeps its default when absent, but it is checked for every
            // type, even for a polygon.
            if (!Number(a, "width", path + ".width", att.width)) return false;
            if (!(att.width > 0)) return Fail(path + ".width", "must be positive");
            std::string colour;
            if (!Text(a, "colour", path + ".colour", colour, true)) return false;
            // Text has already refused an empty string, so there is a first character to look at.
            // A leading # marks a fixed colour that no skin changes; anything else must be a
            // palette role, which is resolved through the skin in use.
            if (colour[0] == '#') {
                if (!Colour(a["colour"], path + ".colour", att.literal)) return false;
            } else {
                att.role = Role(colour);
                if (att.role < 0) return Fail(path + ".colour", "unknown colour role " + Quote(colour));
            }
            data._attachments.push_back(std::move(att));
        }
        return true;
    }

    // Needs the bones and attachments to be complete, as both are looked up here. Slots keep the
    // order of the file, and their indices are what skins use to say which attachment goes where.
    bool Slots(const Json& root) {
        auto it = root.find("slots");
        if (it == root.end() || !it->is_array()) return Fail("slots", "must be a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& s = (*it)[i];
            const std::string path = "slots[" + std::to_string(i) + "]";
            if (!s.is_object()) return Fail(path, "must be an object");
            SkeletonSlot slot;
            std::string bone;
            if (!Text(s, "name", path + ".name", slot.name, true)) return false;
            if (data.FindSlot(slot.name) >= 0) return Fail(path + ".name", "slot " + Quote(slot.name) + " is repeated");
            if (!Text(s, "bone", path + ".bone", bone, true)) return false;
            slot.bone = data.FindBone(bone);
            if (slot.bone < 0) return Fail(path + ".bone", "unknown bone " + Quote(bone));
            auto att = s.find("attachment");
            // An absent attachment and an explicit null mean the same: the slot keeps its default.
            // A name that is given must exist.
            if (att != s.end() && !att->is_null()) {
                if (!att->is_string()) return Fail(path + ".attachment", "must be a text or null");
                slot.attachment = AttachmentIndex(att->get<std::string>());
                if (slot.attachment < 0)
                    return Fail(path + ".attachment", "unknown attachment " + Quote(att->get<std::string>()));
            }
            data._slots.push_back(std::move(slot));
        }
        // Gives the first skin one attachment index per slot, in slot order. Skins copies this
        // list and writes into it by slot index, so it has to be complete before any skin is read.
        for (const SkeletonSlot& slot : data._slots) data._skins[0].slotAttachments.push_back(slot.attachment);
        return true;
    }

    // The section is optional; without it the skeleton has just the skin built from the palette
    // and slots. The default entry is read first wherever it stands in the file: if it recolours a
    // role, a skin listed above it inherits the new colour as well.
    bool Skins(const Json& root) {
        const Json* list;
        if (!Object(root, "skins", "skins", list, false)) return false;
        if (!list) return true;
        // "default" amends the setup skin, which every other skin starts from.
        if (auto it = list->find("default"); it != list->end() && !Skin(it.key(), it.value())) return false;
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it.key() != "default" && !Skin(it.key(), it.value())) return false;
        return true;
    }

    // Works on a copy of the first skin and changes only what the entry names, so colours and
    // slots left out are inherited. The copy replaces or joins the stored skins once the whole
    // entry has been read.
    bool Skin(const std::string& name, const Json& value) {
        {
            const std::string path = "skins." + name;
            if (!value.is_object()) return Fail(path, "must be an object");
            const bool isDefault = name == "default";
            SkeletonSkin skin = data._skins[0];
            skin.name = name;
            const Json* colours;
            if (!Object(value, "colours", path + ".colours", colours, false)) return false;
            if (colours) {
                for (auto c = colours->begin(); c != colours->end(); ++c) {
                    const int role = Role(c.key());
                    if (role < 0) return Fail(path + ".colours." + c.key(), "unknown colour role " + Quote(c.key()));
                    // Writes over the inherited colour in place. The role index fits because
                    // colours has one entry for each role since Palette ran.
                    if (!Colour(c.value(), path + ".colours." + c.key(), skin.colours[static_cast<size_t>(role)]))
                        return false;
                }
            }
            const Json* swaps;
            if (!Object(value, "attachments", path + ".attachments", swaps, false)) return false;
            if (swaps) {
                for (auto s = swaps->begin(); s != swaps->end(); ++s) {
                    const std::string field = path + ".attachments." + s.key();
                    const int slot = data.FindSlot(s.key());
                    if (slot < 0) return Fail(field, "unknown slot " + Quote(s.key()));
                    // A null in a skin empties the slot, even if the default skin puts an
                    // attachment there. That differs from leaving the slot out, which keeps the
                    // inherited one.
                    int attachment = -1;
                    if (!s.value().is_null()) {
                        if (!s.value().is_string()) return Fail(field, "must be a text or null");
                        attachment = AttachmentIndex(s.value().get<std::string>());
                        if (attachment < 0)
                            return Fail(field, "unknown attachment " + Quote(s.value().get<std::string>()));
                    }
                    skin.slotAttachments[static_cast<size_t>(slot)] = attachment;
                }
            }
            // The amended default must stay at index 0, since the skins read after it are copied
            // from there. Other skins are appended, unless the name is already in the list.
            if (isDefault)
                data._skins[0] = std::move(skin);
            else if (data.FindSkin(skin.name) < 0)
                data._skins.push_back(std::move(skin));
        }
        return true;
    }

    // Reads one timeline of a bone into out. Each key is a list holding the time followed by
    // values numbers: 2 entries for a rotation, 3 for a translation or scale. The read callback
    // builds the key type and relies on the size and number checks made before it is called. An
    // absent timeline is fine and leaves out empty, but a list that is present must have at least
    // one key.
    template <class Key, class Read>
    bool Keys(const Json& timeline, const char* key, const std::string& path, float duration, size_t values,
              std::vector<Key>& out, Read read) {
        auto it = timeline.find(key);
        if (it == timeline.end()) return true;
        const std::string field = path + "." + key;
        if (!it->is_array() || it->empty()) return Fail(field, "must be a list of keys");
        float last = 0.0f;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& k = (*it)[i];
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!k.is_array() || k.size() != values + 1) return Fail(at, "must be [time" + std::string(values == 1 ? ", value]" : ", x, y]"));
            for (const Json& v : k)
                if (!v.is_number() || !InRange(v.get<double>())) return Fail(at, "must hold numbers");
            const float time = k[0].get<float>();
            // The small tolerance absorbs rounding in the file. With a duration of 1, a key at
            // 1.00005 passes and one at 1.001 is refused. The time is stored as written, so a key
            // can lie slightly past the end.
            if (time < 0.0f || time > duration + 1e-4f) return Fail(at, "time is outside the animation's duration");
            // Equal times are allowed, so two keys at 0.5 can make a value jump there. Going back
            // is refused because the keys are stored in file order and are not sorted.
            if (i > 0 && time < last) return Fail(at, "times must not go back");
            last = time;
            out.push_back(read(k, time));
        }
        return true;
    }

    // Runs last and needs only the bones. Bone names are resolved to indices here, so playing an
    // animation needs no name lookup for its timelines.
    bool Animations(const Json& root) {
        const Json* list;
        if (!Object(root, "animations", "animations", list, false)) return false;
        if (!list) return true;
        for (auto it = list->begin(); it != list->end(); ++it) {
            const std::string path = "animations." + it.key();
            const Json& a = it.value();
            if (!a.is_object()) return Fail(path, "must be an object");
            SkeletonAnimation anim;
            anim.name = it.key();
            if (!a.contains("duration")) return Fail(path + ".duration", "missing");
            if (!Number(a, "duration", path + ".duration", anim.duration)) return false;
            // The lower limit is a millisecond, not merely above zero. It keeps a looping
            // animation from having a length so small that one step of time would hold a huge
            // number of loops.
            if (!(anim.duration >= 0.001f)) return Fail(path + ".duration", "must be positive");
            const Json* bones;
            if (!Object(a, "bones", path + ".bones", bones, false)) return false;
            if (bones) {
                for (auto b = bones->begin(); b != bones->end(); ++b) {
                    const std::string field = path + ".bones." + b.key();
                    BoneTimeline timeline;
                    timeline.bone = data.FindBone(b.key());
                    if (timeline.bone < 0) return Fail(field, "unknown bone " + Quote(b.key()));
                    if (!b.value().is_object()) return Fail(field, "must be an object");
                    // Keys skips a timeline it does not find, so a misspelt kind such as
                    // "rotation" would otherwise vanish silently. This loop turns it into an
                    // error.
                    for (auto k = b.value().begin(); k != b.value().end(); ++k)
                        if (k.key() != "rotate" && k.key() != "translate" && k.key() != "scale")
                            return Fail(field + "." + k.key(), "must be \"rotate\", \"translate\" or \"scale\"");
                    auto one = [](const Json& k, float t) { return KeyRotate{t, k[1].get<float>()}; };
                    auto two = [](const Json& k, float t) { return KeyVec2{t, {k[1].get<float>(), k[2].get<float>()}}; };
                    if (!Keys(b.value(), "rotate", field, anim.duration, 1, timeline.rotate, one) ||
                        !Keys(b.value(), "translate", field, anim.duration, 2, timeline.translate, two) ||
                        !Keys(b.value(), "scale", field, anim.duration, 2, timeline.scale, two))
                        return false;
                    anim.bones.push_back(std::move(timeline));
                }
            }
            auto events = a.find("events");
            if (events != a.end()) {
                if (!events->is_array()) return Fail(path + ".events", "must be a list");
                for (size_t i = 0; i < events->size(); ++i) {
                    const Json& e = (*events)[i];
                    const std::string field = path + ".events[" + std::to_string(i) + "]";
                    if (!e.is_object()) return Fail(field, "must be an object");
                    AnimationEvent event;
                    if (!Text(e, "name", field + ".name", event.name, true)) return false;
                    if (!e.contains("time")) return Fail(field + ".time", "missing");
                    if (!Number(e, "time", field + ".time", event.time)) return false;
                    if (event.time < 0.0f || event.time > anim.duration + 1e-4f)
                        return Fail(field + ".time", "is outside the animation's duration");
                    anim.events.push_back(std::move(event));
                }
                // Events may stand in any order in the file, unlike keys. The sort is stable, so
                // events with equal times keep their file order: times 0.5, 0.2, 0.5 become 0.2,
                // then the first 0.5, then the second.
                std::stable_sort(anim.events.begin(), anim.events.end(),
                                 [](const AnimationEvent& l, const AnimationEvent& r) { return l.time < r.time; });
            }
            data._animations.push_back(std::move(anim));
        }
        return true;
    }

    // Parses the text under the limits, then runs the sections. The JSON library reports problems
    // by throwing; they are caught here and turned into the error text, so callers only see true
    // or false.
    bool Run(std::string_view text) {
        Json root;
        std::string refused;
        try {
            // The callback writes its reason into refused, which therefore has to outlive the
            // parse.
            root = Json::parse(text.begin(), text.end(), Limits(refused));
        } catch (const LimitExceeded&) {
            return Fail("(file)", refused);
        } catch (const Json::exception&) {
            // Syntax, numbers beyond a double, bad UTF-8.
            return Fail("(file)", "is not valid JSON");
        }
        if (!root.is_object()) return Fail("(file)", "must hold an object");
        try {
            // The order follows the references: attachments need the palette's roles, slots need
            // bones and attachments, skins need slots, animations need bones. The && chain stops
            // at the first section that fails.
            return Palette(root) && Bones(root) && Attachments(root) && Slots(root) && Skins(root) && Animations(root);
        } catch (const Json::exception& e) {
            return Fail("(file)", e.what());
        }
    }

    // Skeletons are small; the limits keep the ordered form's linear lookups and the name
    // searches cheap on a hostile file.
    static constexpr int MaxNesting = 64;
    static constexpr size_t MaxObjectKeys = 1024;
    static constexpr size_t MaxListEntries = 4096;

    // Thrown from the parser callback to abandon the parse at once. It is not derived from the
    // JSON library's exception, so Run can tell a refused file from one with bad syntax.
    struct LimitExceeded {};

    // Builds a callback that counts while the text is being parsed, so an oversized file is
    // stopped before its whole tree has been built. The stack open has one level for each object
    // or list not yet closed; its top is the one that the current event belongs to.
    static Json::parser_callback_t Limits(std::string& refused) {
        struct Level {
            bool list;
            size_t count;
        };
        // A std::function may be copied, so the stack is held through a shared pointer. All copies
        // then count on the same levels.
        auto open = std::make_shared<std::vector<Level>>();
        return [open, &refused](int, Json::parse_event_t event, Json&) {
            using E = Json::parse_event_t;
            auto refuse = [&refused](std::string why) {
                refused = std::move(why);
                throw LimitExceeded{};
            };
            // A list entry is counted when a plain value or a nested object or list begins. This
            // comes before the push below, while the enclosing list is still on top. The entry
            // numbered 4097 is the first to be refused.
            const bool starts = event == E::object_start || event == E::array_start;
            if ((starts || event == E::value) && !open->empty() && open->back().list &&
                ++open->back().count > MaxListEntries)
                refuse("has a list of more than " + std::to_string(MaxListEntries) + " entries");
            // Object members are counted by their keys, so their values are not counted a second
            // time above.
            if (event == E::key && ++open->back().count > MaxObjectKeys)
                refuse("has an object of more than " + std::to_string(MaxObjectKeys) + " members");
            if (starts) {
                // The size is tested before the new level is added: 64 open levels are accepted
                // and the attempt to open another is refused.
                if (open->size() >= static_cast<size_t>(MaxNesting))
                    refuse("is nested more than " + std::to_string(MaxNesting) + " deep");
                open->push_back({event == E::array_start, 0});
            }
            if (event == E::object_end || event == E::array_end) open->pop_back();
            return true;
        };
    }
};

// On failure returns null and puts the reason into error, if given. On success error is cleared,
// so a caller may reuse one string for several calls. The source appears only in messages and is
// not opened.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view json, const std::string& source,
                                                        std::string* error) {
    auto data = std::make_shared<SkeletonData>();
    data->_source = source;
    SkeletonParser parser{*data, {}};
    if (!parser.Run(json)) {
        if (error) *error = parser.error;
        return nullptr;
    }
    if (error) error->clear();
    return data;
}

// Searches linearly and answers -1 when there is no match. The parser also calls it while the list
// is still growing, and so finds only the bones read so far.
int SkeletonData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSkin(std::string_view name) const {
    for (size_t i = 0; i < _skins.size(); ++i)
        if (_skins[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into this skeleton's own list, so it is valid only as long as the skeleton is
// kept alive. Null means there is no such animation.
const SkeletonAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const SkeletonAnimation& a : _animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {
// Parsed skeletons are immutable and shared: units spawned mid-battle reuse the one already in
// memory instead of reading and parsing the file again. An entry is keyed by the file, and is
// used only while the file's size and modification time are unchanged. A file that failed is
// remembered the same way, so it is neither read nor logged again until it changes.
// Entries hold their skeletons (a few kilobytes each): a kind whose last unit has gone is not
// parsed again when the next one comes.
struct SkeletonCacheEntry {
    // Null when the file failed to load; failed is then true.
    std::shared_ptr<const SkeletonData> data;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool failed = false;
};

struct SkeletonCache {
    std::mutex mutex;
    std::map<std::string, SkeletonCacheEntry, std::less<>> entries;
    // Files already reported as not found, so each is logged once. They have no size or time to
    // compare, hence a set apart from entries.
    std::set<std::string, std::less<>> missing;
};

// Ours are under 50 KB.
constexpr std::uintmax_t MaxSkeletonBytes = 1u << 20;

// The cache is created on first use, and the language guarantees that this happens once even if
// several threads arrive together.
SkeletonCache& Cache() {
    static SkeletonCache cache;
    return cache;
}

// Uses the overloads that report through an error code, so a file that disappears in between gives
// false and not an exception.
bool FileStamp(const std::filesystem::path& file, std::uintmax_t& size, std::filesystem::file_time_type& modified) {
    std::error_code error;
    size = std::filesystem::file_size(file, error);
    if (error) return false;
    modified = std::filesystem::last_write_time(file, error);
    return !error;
}

// Enforces the limit on what is really read, which also covers a file whose size could not be
// determined or that grew after it was measured.
std::optional<std::string> ReadBounded(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    // Asks for one byte more than allowed. A file of exactly 1048576 bytes passes, while reading
    // 1048577 shows that it is too large without reading the rest.
    std::string text(MaxSkeletonBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early and sets the stream's fail state, so the byte count is
    // used to tell how much arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > MaxSkeletonBytes) {
        error = "is larger than " + std::to_string(MaxSkeletonBytes) + " bytes; not read";
        return std::nullopt;
    }
    return text;
}
}  // namespace

// Returns the shared skeleton, or null after a failure. The mutex is held only around cache
// lookups and updates, not while reading, parsing or logging. Two threads may thus parse the same
// file at the same time; each gets a complete skeleton, and the later store stays in the cache.
std::shared_ptr<const SkeletonData> LoadSkeleton(const Resources& resources, const std::string& name) {
    const std::string path = "Skeletons/" + name;
    auto file = resources.Find(path, {".json"});
    SkeletonCache& cache = Cache();
    if (!file) {
        // The newline keeps the two parts apart, so that different pairs of root and path do not
        // run together into the same key.
        const std::string key = resources.Root().string() + "\n" + path;
        bool known = false;
        {
            std::lock_guard lock(cache.mutex);
            // insert reports false in second when the key was already there, so one step both
            // records the miss and tells whether it was logged before.
            known = !cache.missing.insert(key).second;
        }
        if (!known) Log::Error("Skeleton: " + path + ".json is missing");
        return nullptr;
    }
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    // The stamp is taken before the file is read. If the file changes in between, the entry is
    // stored with the old stamp, the next load sees a difference, and the file is read again.
    const bool stamped = FileStamp(*file, size, modified);
    const std::string key = file->string() + "\n" + path;
    if (stamped) {
        std::lock_guard lock(cache.mutex);
        // Forgets an earlier miss now that the file exists, so that it is logged again should it
        // disappear later.
        cache.missing.erase(resources.Root().string() + "\n" + path);
        if (auto it = cache.entries.find(key); it != cache.entries.end()) {
            if (it->second.size == size && it->second.modified == modified) {
                if (it->second.failed) return nullptr;
                if (it->second.data) return it->second.data;
            }
        }
    }
    // Stores the outcome under the stamp taken above, replacing an outdated entry; null data marks
    // a failure. Without a stamp there is nothing to compare later, so nothing is stored and the
    // next call reads the file again.
    auto remember = [&](std::shared_ptr<const SkeletonData> data) {
        if (!stamped) return;
        std::lock_guard lock(cache.mutex);
        cache.entries[key] = SkeletonCacheEntry{data, size, modified, data == nullptr};
    };
    std::string error;
    std::optional<std::string> text;
    // A file known to be too large is refused without being opened. In the other case ReadBounded
    // applies the same limit itself.
    if (stamped && size > MaxSkeletonBytes)
        error = "is " + std::to_string(size) + " bytes, above the limit of " + std::to_string(MaxSkeletonBytes) + "; not read";
    else
        text = ReadBounded(*file, error);
    if (!text) {
        Log::Error("Skeleton: " + path + ".json " + error);
        remember(nullptr);
        return nullptr;
    }
    auto data = SkeletonData::Parse(*text, path + ".json", &error);
    // The message from Parse already begins with the path, which was passed as the source, so it
    // is not added here as it is for read errors.
    if (!data) Log::Error("Skeleton: " + error);
    remember(data);
    return data;
}

}  // namespace Engine
