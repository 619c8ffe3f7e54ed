// Reading a scene file's sequences: named timelines of keyframe tracks, each track naming its node by id,
// member or name.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "scenefile/scene_parser.h"

namespace eng::scenefile {

// Turns the JSON of one sequence into a Sequence at the end of the document's list. readSequence()
// reads the header fields, then each track, whose node reference resolveNode() turns into an index
// into doc.nodes; the nodes must therefore be in the document before its sequences are read.
// readKey() then reads each key in the form the track's property calls for. The first error is
// reported with the place it was found and ends the read, and nothing is added to the document
// until the whole sequence has passed.
int Parser::resolveNode(const std::string& ref, const SceneDocument& doc) const {
    // The whole list is searched by id, then by member, then by name. If node 0 is named "hero"
    // and node 3 has the id "hero", the result is 3. Among equal matches of one kind the lowest
    // index wins.
    for (auto field : {&NodeDesc::id, &NodeDesc::member, &NodeDesc::name}) {
        for (size_t i = 0; i < doc.nodes.size(); ++i)
            if (doc.nodes[i].*field == ref)
                return static_cast<int>(i);
    }
    return -1;
}

bool Parser::readKey(const Json::Value& v, TrackProperty property, Keyframe& key, const std::string& where) {
    if (!v.isObject())
        return fail(where, "is not an object");
    if (!readNumber(v["time"], key.time, where + " \"time\""))
        return false;
    if (key.time < 0)
        return fail(where + " \"time\"", "must not be negative");
    // A missing "value" reads as JSON null, so it is left to the check for the property's type.
    const Json::Value& value = v["value"];
    const std::string vw = where + " \"value\"";
    switch (property) {
    case TrackProperty::Position:
        if (!readNumbers(value, key.v, 2, vw))
            return false;
        break;
    case TrackProperty::Scale:
        // One number scales both axes: 1.5 means the same as [1.5, 1.5].
        if (value.isNumeric())
            key.v[0] = key.v[1] = value.asFloat();
        else if (!readNumbers(value, key.v, 2, vw))
            return false;
        break;
    case TrackProperty::Rotation:
        if (!readNumber(value, key.v[0], vw))
            return false;
        break;
    case TrackProperty::Opacity: {
        int o;
        if (!readInt(value, o, vw, 0, 255))
            return false;
        // Kept on the 0 to 255 scale as a float, since the numeric properties share the array v.
        key.v[0] = static_cast<float>(o);
        break;
    }
    case TrackProperty::Visible:
        if (!value.isBool())
            return fail(vw, "wants true or false");
        key.v[0] = value.asBool() ? 1 : 0;
        break;
    case TrackProperty::Color: {
        Color3B c;
        if (!readColor(value, c, vw))
            return false;
        key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b;
        break;
    }
    case TrackProperty::SpriteFrame:
        // The one property whose value goes to key.frame instead of v.
        if (!readString(value, key.frame, vw))
            return false;
        break;
    }
    // The ease name is checked for every property, even those whose kind is set to Instant further
    // down.
    if (v.isMember("ease")) {
        std::string name;
        if (!readString(v["ease"], name, where + " \"ease\""))
            return false;
        if (!easeFromName(name, key.ease.kind))
            return fail(where + " \"ease\"", "unknown ease \"" + name + "\"");
    }
    // Read on its own: a rate is accepted and checked without an "ease" beside it.
    if (v.isMember("rate")) {
        if (!readNumber(v["rate"], key.ease.rate, where + " \"rate\""))
            return false;
        if (key.ease.rate <= 0)
            return fail(where + " \"rate\"", "must be positive");
    }
    // Frames and visibility cannot blend: they switch at the key.
    if (property == TrackProperty::Visible || property == TrackProperty::SpriteFrame)
        key.ease.kind = EaseKind::Instant;
    return true;
}

bool Parser::readSequence(const Json::Value& v, SceneDocument& doc) {
    Sequence seq;
    // Until the name is known, messages give the sequence's position in the list, counted from 0.
    std::string where = "sequence " + std::to_string(doc.sequences.size());
    if (!v.isObject())
        return fail(where, "is not an object");
    if (!readString(v["name"], seq.name, where + " \"name\""))
        return false;
    where = "sequence \"" + seq.name + "\"";
    // Sequences are looked up by name, so a second one with the same name is refused.
    if (doc.findSequence(seq.name) >= 0)
        return fail(where, "is defined twice");
    if (!readNumber(v["duration"], seq.duration, where + " \"duration\""))
        return false;
    // Zero is allowed.
    if (seq.duration < 0)
        return fail(where + " \"duration\"", "must not be negative");
    // The name is not looked up here, so it may refer to a sequence that comes later in the file.
    if (v.isMember("next") && !readString(v["next"], seq.next, where + " \"next\""))
        return false;
    const Json::Value& tracks = v["tracks"];
    // Leaving "tracks" out is fine: a null value has size 0, so the loop below does not run.
    if (!tracks.isNull() && !tracks.isArray())
        return fail(where + " \"tracks\"", "wants an array");
    static const std::pair<const char*, TrackProperty> kProperties[] = {
        {"position", TrackProperty::Position},      {"scale", TrackProperty::Scale},
        {"rotation", TrackProperty::Rotation},      {"opacity", TrackProperty::Opacity},
        {"visible", TrackProperty::Visible},        {"color", TrackProperty::Color},
        {"spriteFrame", TrackProperty::SpriteFrame}};
    for (Json::ArrayIndex t = 0; t < tracks.size(); ++t) {
        const Json::Value& tj = tracks[t];
        const std::string tw = where + " track " + std::to_string(t);
        if (!tj.isObject())
            return fail(tw, "is not an object");
        Track track;
        // Without "node" the track keeps the default that Track itself gives.
        if (tj.isMember("node")) {
            std::string ref;
            if (!readString(tj["node"], ref, tw + " \"node\""))
                return false;
            track.node = resolveNode(ref, doc);
            if (track.node < 0)
                return fail(tw + " \"node\"", "no node has the id, member or name \"" + ref + "\"");
        }
        std::string property;
        if (!readString(tj["property"], property, tw + " \"property\""))
            return false;
        auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                               [&](const auto& p) { return property == p.first; });
        if (it == std::end(kProperties))
            return fail(tw + " \"property\"", "unknown property \"" + property + "\"");
        track.property = it->second;
        const Json::Value& keys = tj["keys"];
        if (!keys.isArray() || keys.empty())
            return fail(tw + " \"keys\"", "wants a non-empty array of keys");
        for (Json::ArrayIndex k = 0; k < keys.size(); ++k) {
            Keyframe key;
            if (!readKey(keys[k], track.property, key, tw + " key " + std::to_string(k)))
                return false;
            // Equal times pass, so a value can jump: 0, 0.5, 0.5 is accepted and 0, 0.5, 0.4 is
            // not. Times are not compared with the duration here.
            if (!track.keys.empty() && key.time < track.keys.back().time)
                return fail(tw + " key " + std::to_string(k), "keys must be in time order");
            track.keys.push_back(std::move(key));
        }
        seq.tracks.push_back(std::move(track));
    }
    doc.sequences.push_back(std::move(seq));
    return true;
}

} // namespace eng::scenefile
