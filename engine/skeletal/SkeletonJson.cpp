// Reading skeleton files (docs/skeleton-format.md). Every fault becomes one message with the
// file, the JSON path and what was expected.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.h"
#include "engine/content/Template.h"
#include "engine/skeletal/SkeletonData.h"

namespace engine {

namespace {

using nlohmann::json;

// Turns the text of a skeleton file into a SkeletonData, or into one error message. FromJson
// parses the text and runs the Read functions in a fixed order, since each looks up names that
// earlier ones stored: slots need bones, skins need slots, animations need all of these and the
// events. They share one Reader, which fetches typed members and tracks the JSON path being read.
// The first fault throws a Fault out of the whole nest of calls; FromJson catches it and returns
// null, so a half-filled skeleton never reaches the caller.
struct Fault {
    std::string message;
};

// A short rendering of a value for messages, bounded in depth (a file may nest without end).
void Brief(const json& j, int depth, std::string& out) {
    // The size is tested before appending, so the result can run past 60 characters; Fail does the
    // exact cut.
    if (out.size() > 60) return;
    if (j.is_array() || j.is_object()) {
        // Containers at depth 2 are shown as a stub, which also ends the recursion: [[1,[2]]]
        // comes out as [[1, [...]]].
        if (depth >= 2 || j.empty()) {
            out += j.is_array() ? (j.empty() ? "[]" : "[...]") : (j.empty() ? "{}" : "{...}");
            return;
        }
        out += j.is_array() ? "[" : "{";
        bool first = true;
        // Leaving the loop once 60 characters are passed keeps a huge array or object from being
        // walked to its end for a message that shows only its start.
        for (auto it = j.begin(); it != j.end() && out.size() <= 60; ++it) {
            if (!first) out += ", ";
            first = false;
            // Only object iterators have a key; asking an array's iterator for one throws. The key
            // is dumped as a JSON string so that quotes and control characters come out escaped.
            if (j.is_object())
                out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
            Brief(*it, depth + 1, out);
        }
        out += j.is_array() ? "]" : "}";
        return;
    }
    // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
    // would throw here, in the middle of building a message.
    out += j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Typed access to the members of a JSON object. The getters treat an absent member as its fallback
// but fault on one of the wrong type, null included. They test contains before indexing because
// operator[] on a const json has no defined result for a missing key.
class Reader {
public:
    // The loader is kept by reference, so it has to outlive the Reader; FromJson's parameter does.
    Reader(std::string file, const SkeletonData::SpriteLoader& loadSprite)
        : file_(std::move(file)), loadSprite_(loadSprite) {}

    // Builds the whole message from the current path before throwing. An unknown parent in the
    // third bone of hero.json reads: hero.json: at /bones/2/parent: expected the name of an
    // earlier bone, got "arm". Being noreturn, it lets callers go on to use the checked value
    // without a branch of their own.
    [[noreturn]] void Fail(const std::string& expected, const json& got) const {
        std::string shown;
        Brief(got, 0, shown);
        // 57 characters and three dots make exactly 60.
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        std::string at;
        // At the top level the path is empty, and the message shows a single slash instead.
        for (const auto& p : path_) at += "/" + p;
        throw Fault{file_ + ": at " + (at.empty() ? "/" : at) + ": expected " + expected +
                    ", got " + shown};
    }

    // Runs `fn` with the path one level deeper.
    template <class Fn>
    void At(const std::string& key, Fn&& fn) {
        // When fn throws, the pop is skipped and the path stays deep. That does no harm, as the
        // message is already built and FromJson reads nothing more with this Reader. Code that
        // caught a Fault and read on would report wrong paths.
        path_.push_back(key);
        fn();
        path_.pop_back();
    }

    // Rejects a value that is not an object, and members outside the list, so a misspelt optional
    // member is reported instead of quietly taking its default. Call it before the getters:
    // contains is false on anything but an object, so without this check a number in place of a
    // bone would look like an object with nothing set.
    void Only(const json& j, std::initializer_list<const char*> keys, const std::string& what) {
        if (!j.is_object()) Fail(what, j);
        for (auto& member : j.items()) {
            const std::string& k = member.key();
            const json& v = member.value();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* x) { return k == x; })) {
                std::string list;
                for (const char* x : keys) list += std::string(list.empty() ? "" : ", ") + x;
                // The path is taken down to the unknown member, so the message points at it and
                // shows its value, while the text lists the names that are allowed.
                At(k, [&] { Fail("no member here (" + what + " holds " + list + ")", v); });
            }
        }
    }

    float Number(const json& j, const char* key, float fallback) {
        if (!j.contains(key)) return fallback;
        float v = fallback;
        At(key, [&] {
            const json& x = j[key];
            if (!x.is_number()) Fail("a number", x);
            v = x.get<float>();
            // A JSON number is held as a double, so a value such as 1e39 is valid there but
            // becomes infinite as a float. It is stopped here, before it can reach a pose.
            if (!std::isfinite(v)) Fail("a finite number", x);
        });
        return v;
    }

    int Integer(const json& j, const char* key, int fallback) {
        if (!j.contains(key)) return fallback;
        int v = fallback;
        At(key, [&] {
            // A number written with a fraction is refused even when it is whole: 3 passes, 3.0
            // does not.
            if (!j[key].is_number_integer()) Fail("an integer", j[key]);
            v = j[key].get<int>();
        });
        return v;
    }

    // Reads a key's time and faults when it is below atLeast. Callers pass the previous key's
    // time, starting from 0, which rules out negative times and keeps a list in order. Equal times
    // pass: 0, 0.5, 0.5 is accepted, 0.5, 0.2 is not.
    float Time(const json& j, float atLeast) {
        float t = Number(j, "time", 0);
        if (t < atLeast)
            At("time", [&] {
                Fail(atLeast > 0 ? "a time not before the previous one" : "a time of 0 or more",
                     j["time"]);
            });
        return t;
    }

    // An absent optional member gives an empty string, the same result as one written as "", so
    // callers that must tell the two apart have to test contains themselves. The what text names
    // the enclosing object in the message for a missing required member.
    std::string String(const json& j, const char* key, bool required, const std::string& what) {
        if (!j.contains(key)) {
            if (required) Fail(what + " with a \"" + key + "\" string", j);
            return {};
        }
        std::string s;
        At(key, [&] {
            if (!j[key].is_string()) Fail("a string", j[key]);
            s = j[key].get<std::string>();
        });
        return s;
    }

    Color ColorOf(const json& j, const char* key) {
        Color c = Color::White();
        if (!j.contains(key)) return c;
        At(key, [&] {
            const json& x = j[key];
            const char* what = "a colour \"#rrggbb\" or \"#rrggbbaa\"";
            if (!x.is_string()) Fail(what, x);
            std::string s = x.get<std::string>();
            // The length is tested first, so s[0] and begin() + 1 are valid even for an empty
            // string. The digits are tested because std::stoi would accept a sign or leading
            // space, and would throw an exception FromJson does not catch when it finds no digit.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
                !std::all_of(s.begin() + 1, s.end(), [](char ch) {
                    return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
                }))
                Fail(what, x);
            // Two hex digits from position i make one channel: "#ff8000" gives 255, 128, 0, and
            // alpha 255 because only the nine-character form carries its own.
            auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16); };
            c = Color::Bytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
        });
        return c;
    }

    Sprite SpriteOf(const json& j) {
        std::string name = String(j, "sprite", true, "an attachment");
        // An empty loader counts as a sprite not found. Since a null sprite faults below, callers
        // may dereference the result, as ReadSkins does for the default size.
        Sprite s = loadSprite_ ? loadSprite_(name) : nullptr;
        if (!s)
            At("sprite", [&] { Fail("the name of a sprite resource that exists", j["sprite"]); });
        return s;
    }

    const std::string& file() const { return file_; }

private:
    std::string file_;
    const SkeletonData::SpriteLoader& loadSprite_;
    std::vector<std::string> path_;
};

// A missing or empty curve means linear.
CurveType CurveOf(Reader& r, const json& key) {
    std::string c = r.String(key, "curve", false, "a key");
    if (c.empty() || c == "linear") return CurveType::Linear;
    if (c == "stepped") return CurveType::Stepped;
    if (c == "smooth") return CurveType::Smooth;
    // Never returned, because Fail throws inside At; the compiler cannot see that through At, so
    // the function still needs a return value.
    CurveType out{};
    r.At("curve", [&] { r.Fail("\"linear\", \"stepped\" or \"smooth\"", key["curve"]); });
    return out;
}

// Looks up each parent among the bones already stored, before the bone itself is added. A bone
// therefore cannot name itself or a later one, which puts parents first and makes cycles
// impossible. With hip then leg, leg gets parent 0. An absent or empty parent leaves -1, and
// several roots are allowed.
void ReadBones(Reader& r, const json& root, SkeletonData& data) {
    // The order of the tests matters: each one makes the next valid to evaluate.
    if (!root.contains("bones") || !root["bones"].is_array() || root["bones"].empty())
        r.Fail("a skeleton with a non-empty \"bones\" array", root);
    r.At("bones", [&] {
        const json& bones = root["bones"];
        for (size_t i = 0; i < bones.size(); ++i)
            r.At(std::to_string(i), [&] {
                const json& b = bones[i];
                r.Only(b, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"}, "a bone");
                BoneData bone;
                bone.name = r.String(b, "name", true, "a bone");
                // Names must be unique because parents, slots and timelines refer to bones by name
                // alone.
                if (bone.name.empty() || data.FindBone(bone.name) >= 0)
                    r.At("name", [&] { r.Fail("a bone name not used before", b["name"]); });
                std::string parent = r.String(b, "parent", false, "a bone");
                if (!parent.empty()) {
                    bone.parent = data.FindBone(parent);
                    if (bone.parent < 0)
                        r.At("parent", [&] { r.Fail("the name of an earlier bone", b["parent"]); });
                }
                bone.setup = {r.Number(b, "x", 0), r.Number(b, "y", 0), r.Number(b, "rotation", 0),
                              r.Number(b, "scaleX", 1), r.Number(b, "scaleY", 1)};
                data.bones.push_back(std::move(bone));
            });
    });
}

// Array order is kept, as it is the draw order, and a slot's position becomes the index that skins
// and timelines store. The setup attachment is only copied here; ReadSkins checks it once there
// are skins to look in.
void ReadSlots(Reader& r, const json& root, SkeletonData& data) {
    if (!root.contains("slots")) return;
    r.At("slots", [&] {
        const json& slots = root["slots"];
        if (!slots.is_array()) r.Fail("an array of slots", slots);
        for (size_t i = 0; i < slots.size(); ++i)
            r.At(std::to_string(i), [&] {
                const json& s = slots[i];
                r.Only(s, {"name", "bone", "attachment", "color"}, "a slot");
                SlotData slot;
                slot.name = r.String(s, "name", true, "a slot");
                if (slot.name.empty() || data.FindSlot(slot.name) >= 0)
                    r.At("name", [&] { r.Fail("a slot name not used before", s["name"]); });
                // An empty bone name passes String but matches no bone, since ReadBones refuses
                // empty names, so it faults on the next line.
                slot.bone = data.FindBone(r.String(s, "bone", true, "a slot"));
                if (slot.bone < 0) r.At("bone", [&] { r.Fail("the name of a bone", s["bone"]); });
                slot.attachment = r.String(s, "attachment", false, "a slot");
                slot.color = r.ColorOf(s, "color");
                data.slots.push_back(std::move(slot));
            });
    });
}

// One skin holding the attachment is enough, so a name accepted here may still be absent from the
// other skins.
bool AnySkinHas(const SkeletonData& data, int slot, const std::string& attachment) {
    return std::any_of(data.skins.begin(), data.skins.end(),
                       [&](const Skin& s) { return s.Find(slot, attachment) != nullptr; });
}

// Flattens the nesting of skin, slot and attachment name into one map per skin, keyed by slot
// index and name, then checks the slots' setup attachments. nlohmann's json iterates object
// members sorted by key, so data.skins ends up in name order, not file order.
void ReadSkins(Reader& r, const json& root, SkeletonData& data) {
    if (root.contains("skins"))
        r.At("skins", [&] {
            const json& skins = root["skins"];
            if (!skins.is_object()) r.Fail("an object of skins by name", skins);
            for (auto& member : skins.items()) {
                const std::string& skinName = member.key();
                const json& slots = member.value();
                r.At(skinName, [&] {
                    if (!slots.is_object()) r.Fail("an object of attachments by slot", slots);
                    Skin skin;
                    skin.name = skinName;
                    for (auto& member : slots.items()) {
                        const std::string& slotName = member.key();
                        const json& attachments = member.value();
                        r.At(slotName, [&] {
                            int slot = data.FindSlot(slotName);
                            if (slot < 0) r.Fail("attachments for a slot that exists", attachments);
                            if (!attachments.is_object())
                                r.Fail("an object of attachments by name", attachments);
                            for (auto& member : attachments.items()) {
                                const std::string& name = member.key();
                                const json& a = member.value();
                                r.At(name, [&] {
                                    r.Only(a,
                                           {"sprite", "x", "y", "rotation", "scaleX", "scaleY",
                                            "width", "height", "color"},
                                           "an attachment");
                                    RegionAttachment att;
                                    att.name = name;
                                    // Loaded before the size is read, because the sprite's pixel
                                    // size is the default for width and height.
                                    att.sprite = r.SpriteOf(a);
                                    att.x = r.Number(a, "x", 0);
                                    att.y = r.Number(a, "y", 0);
                                    att.rotation = r.Number(a, "rotation", 0);
                                    att.scaleX = r.Number(a, "scaleX", 1);
                                    att.scaleY = r.Number(a, "scaleY", 1);
                                    att.width = r.Number(
                                        a, "width", static_cast<float>(att.sprite->pixelWidth));
                                    att.height = r.Number(
                                        a, "height", static_cast<float>(att.sprite->pixelHeight));
                                    // This also catches a default taken from a sprite with no
                                    // pixels. The scale factors are not limited, so a negative one
                                    // is accepted.
                                    if (att.width <= 0 || att.height <= 0)
                                        r.Fail("an attachment with a width and height above 0", a);
                                    att.color = r.ColorOf(a, "color");
                                    skin.attachments.emplace(std::pair{slot, name}, std::move(att));
                                });
                            }
                        });
                    }
                    data.skins.push_back(std::move(skin));
                });
            }
        });
    // Runs after the loop over skins, since any of them may hold the attachment, and also when the
    // file has no skins, in which case every slot that names an attachment faults. The path
    // restarts at slots, so the message points at the slot, such as /slots/2, and not into a skin.
    r.At("slots", [&] {
        for (size_t i = 0; i < data.slots.size(); ++i) {
            const std::string& a = data.slots[i].attachment;
            if (!a.empty() && !AnySkinHas(data, static_cast<int>(i), a))
                r.At(std::to_string(i), [&] {
                    r.Fail("an attachment that a skin holds for this slot",
                           root["slots"][i]["attachment"]);
                });
        }
    });
}

// The values stored here are the defaults for animation events that leave them out, so this must
// run before ReadAnimations.
void ReadEvents(Reader& r, const json& root, SkeletonData& data) {
    if (!root.contains("events")) return;
    r.At("events", [&] {
        const json& events = root["events"];
        if (!events.is_object()) r.Fail("an object of events by name", events);
        for (auto& member : events.items()) {
            const std::string& name = member.key();
            const json& e = member.value();
            r.At(name, [&] {
                r.Only(e, {"int", "float", "string"}, "an event");
                EventData ev;
                ev.name = name;
                ev.intValue = r.Integer(e, "int", 0);
                ev.floatValue = r.Number(e, "float", 0);
                ev.stringValue = r.String(e, "string", false, "an event");
                data.events.push_back(std::move(ev));
            });
        }
    });
}

// Makes one BoneTimeline for each channel present, so a bone with rotate and scale keys gets two
// entries. It also raises the animation's duration to the latest key time.
void ReadBoneTimelines(Reader& r, const json& bones, const SkeletonData& data, Animation& anim) {
    if (!bones.is_object()) r.Fail("an object of timelines by bone", bones);
    for (auto& member : bones.items()) {
        const std::string& boneName = member.key();
        const json& channels = member.value();
        r.At(boneName, [&] {
            int bone = data.FindBone(boneName);
            if (bone < 0) r.Fail("timelines for a bone that exists", channels);
            r.Only(channels, {"rotate", "translate", "scale"}, "a bone's timelines");
            for (auto& member : channels.items()) {
                const std::string& channelName = member.key();
                const json& keys = member.value();
                r.At(channelName, [&] {
                    BoneTimeline tl;
                    tl.bone = bone;
                    // Only has already limited the names to three, so what is neither rotate nor
                    // translate must be scale.
                    tl.channel = channelName == "rotate"      ? BoneTimeline::Channel::Rotate
                                 : channelName == "translate" ? BoneTimeline::Channel::Translate
                                                              : BoneTimeline::Channel::Scale;
                    if (!keys.is_array() || keys.empty()) r.Fail("a non-empty array of keys", keys);
                    float last = 0;
                    for (size_t i = 0; i < keys.size(); ++i)
                        r.At(std::to_string(i), [&] {
                            const json& k = keys[i];
                            Keyframe key;
                            if (tl.channel == BoneTimeline::Channel::Rotate) {
                                r.Only(k, {"time", "angle", "curve"}, "a rotate key");
                                key.a = r.Number(k, "angle", 0);
                            } else {
                                bool scale = tl.channel == BoneTimeline::Channel::Scale;
                                r.Only(k, {"time", "x", "y", "curve"},
                                       scale ? "a scale key" : "a translate key");
                                // An axis left out must change nothing: 1 for scale, which
                                // multiplies the setup pose, and 0 for translate, which is added
                                // to it. A scale key with only x = 2 gives the factors 2 and 1.
                                key.a = r.Number(k, "x", scale ? 1.0f : 0.0f);
                                key.b = r.Number(k, "y", scale ? 1.0f : 0.0f);
                            }
                            // The time just read becomes the lower limit for the next key.
                            key.time = last = r.Time(k, last);
                            key.curve = CurveOf(r, k);
                            tl.keys.push_back(key);
                        });
                    // Times never fall within a channel, so last is its greatest; max keeps a
                    // longer channel read earlier. Channels ending at 0.5 and 1.5 give 1.5.
                    anim.duration = std::max(anim.duration, last);
                    anim.bones.push_back(std::move(tl));
                });
            }
        });
    }
}

// Works like ReadBoneTimelines, with attachment as the one channel. Skins must be complete by now,
// as each named attachment is looked up in them.
void ReadSlotTimelines(Reader& r, const json& slots, const SkeletonData& data, Animation& anim) {
    if (!slots.is_object()) r.Fail("an object of timelines by slot", slots);
    for (auto& member : slots.items()) {
        const std::string& slotName = member.key();
        const json& channels = member.value();
        r.At(slotName, [&] {
            int slot = data.FindSlot(slotName);
            if (slot < 0) r.Fail("timelines for a slot that exists", channels);
            r.Only(channels, {"attachment"}, "a slot's timelines");
            // Leaves only this slot's lambda: an empty object is accepted and adds no timeline, so
            // the slot does not count as keyed.
            if (!channels.contains("attachment")) return;
            r.At("attachment", [&] {
                const json& keys = channels["attachment"];
                if (!keys.is_array() || keys.empty()) r.Fail("a non-empty array of keys", keys);
                AttachmentTimeline tl;
                tl.slot = slot;
                float last = 0;
                for (size_t i = 0; i < keys.size(); ++i)
                    r.At(std::to_string(i), [&] {
                        const json& k = keys[i];
                        r.Only(k, {"time", "name"}, "an attachment key");
                        AttachmentTimeline::Key key;
                        key.time = last = r.Time(k, last);
                        // An absent name is a fault, while null is a deliberate way to show
                        // nothing. It leaves key.attachment empty, which is how the timeline marks
                        // no attachment.
                        if (!k.contains("name")) r.Fail("a key with a \"name\" (null: none)", k);
                        if (!k["name"].is_null()) {
                            key.attachment = r.String(k, "name", true, "an attachment key");
                            if (!AnySkinHas(data, slot, key.attachment))
                                r.At("name", [&] {
                                    r.Fail("an attachment that a skin holds for this slot",
                                           k["name"]);
                                });
                        }
                        tl.keys.push_back(std::move(key));
                    });
                anim.duration = std::max(anim.duration, last);
                anim.attachments.push_back(std::move(tl));
            });
        });
    }
}

// An animation event must name one defined under the root's events, and takes from that definition
// each value it does not set itself. With int 5 in the definition, an entry without int fires 5
// and one with int 0 fires 0.
void ReadAnimationEvents(Reader& r, const json& events, const SkeletonData& data, Animation& anim) {
    if (!events.is_array()) r.Fail("an array of events", events);
    float last = 0;
    for (size_t i = 0; i < events.size(); ++i)
        r.At(std::to_string(i), [&] {
            const json& e = events[i];
            r.Only(e, {"time", "name", "int", "float", "string"}, "an animation event");
            std::string name = r.String(e, "name", true, "an animation event");
            auto def = std::find_if(data.events.begin(), data.events.end(),
                                    [&](const EventData& d) { return d.name == name; });
            if (def == data.events.end())
                r.At("name", [&] { r.Fail("the name of an event under \"events\"", e["name"]); });
            SkeletonEvent ev;
            ev.name = name;
            ev.time = last = r.Time(e, last);
            ev.intValue = r.Integer(e, "int", def->intValue);
            ev.floatValue = r.Number(e, "float", def->floatValue);
            // Tests contains instead of relying on String's empty result, so that an explicit ""
            // can replace a non-empty default.
            ev.stringValue =
                e.contains("string") ? r.String(e, "string", true, "an event") : def->stringValue;
            anim.events.push_back(std::move(ev));
        });
    // Events count towards the length too, so one placed after the last bone key extends the
    // animation.
    anim.duration = std::max(anim.duration, last);
}

// Collects the keyed slots in a set passed by the caller, because keyedSlots_ is private and this
// free function cannot write it.
void ReadAnimations(Reader& r, const json& root, SkeletonData& data, std::set<int>& keyedSlots) {
    if (!root.contains("animations")) return;
    r.At("animations", [&] {
        const json& animations = root["animations"];
        if (!animations.is_object()) r.Fail("an object of animations by name", animations);
        for (auto& member : animations.items()) {
            const std::string& name = member.key();
            const json& a = member.value();
            r.At(name, [&] {
                r.Only(a, {"duration", "bones", "slots", "events"}, "an animation");
                Animation anim;
                anim.name = name;
                if (a.contains("bones"))
                    r.At("bones", [&] { ReadBoneTimelines(r, a["bones"], data, anim); });
                if (a.contains("slots"))
                    r.At("slots", [&] { ReadSlotTimelines(r, a["slots"], data, anim); });
                if (a.contains("events"))
                    r.At("events", [&] { ReadAnimationEvents(r, a["events"], data, anim); });
                // Read after the timelines, as it is checked against the time they reached. With a
                // last key at 1.5, a duration of 2 is kept and leaves the final pose standing for
                // half a second, while 1 is a fault. Without the member, the last key or event
                // sets the length.
                if (a.contains("duration")) {
                    float d = r.Number(a, "duration", 0);
                    if (d < anim.duration)
                        r.At("duration", [&] {
                            r.Fail("a duration of at least " + std::to_string(anim.duration) +
                                       " (the time of the last key)",
                                   a["duration"]);
                        });
                    anim.duration = d;
                }
                // Must come before the move on the next line, which takes the timelines out of
                // anim.
                for (const auto& tl : anim.attachments) keyedSlots.insert(tl.slot);
                data.animations.push_back(std::move(anim));
            });
        }
    });
}

}  // namespace

SkeletonDataAsset SkeletonData::FromJson(const std::string& text, const std::string& file,
                                         std::string* error, const SpriteLoader& loadSprite) {
    Reader r(file, loadSprite);
    try {
        // The JSON values live only for this call; what the skeleton needs is copied out of them.
        json root = ParseJsonFile(file, text);
        r.Only(root, {"name", "bones", "slots", "skins", "events", "animations"}, "a skeleton");
        auto data = std::make_shared<SkeletonData>();
        data->name = r.String(root, "name", false, "a skeleton");
        ReadBones(r, root, *data);
        ReadSlots(r, root, *data);
        ReadSkins(r, root, *data);
        ReadEvents(r, root, *data);
        std::set<int> keyed;
        ReadAnimations(r, root, *data, keyed);
        // The set drops repeats and sorts: slots 3, 1 and 3 keyed by different animations become
        // 1, 3.
        data->keyedSlots_.assign(keyed.begin(), keyed.end());
        return data;
    } catch (const Fault& f) {
        // The caller may pass null for error and look at the result alone. On success error is
        // left untouched, so test the returned pointer and not the string.
        if (error) *error = f.message;
    } catch (const ContentError& e) {
        if (error) *error = e.what();
    } catch (const json::exception& e) {
        // Exceptions from the JSON library do not carry the file's name, so it is put in front
        // here.
        if (error) *error = OneLine(file + ": " + e.what());
    }
    return nullptr;
}

}  // namespace engine
