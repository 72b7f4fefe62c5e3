/*
 * Checks that registered components keep their fields through the template reader, the writer and
 * the copying of a live object. For each type the fields of a fresh instance are perturbed, read
 * through a template, instantiated and written again. The result is compared with the perturbed
 * values, and a copy of the object with that result. The world is reset between types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Json.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/EngineFixture.h"
#include "game/GameComponents.h"

using namespace Engine;

namespace {

// Every designer value moved off its default, so that a field lost on the way shows.
JsonOut Perturbed(const JsonOut& value) {
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() + 1;
    // The shift stays far above the tolerance of SameValues for ordinary values: 0.5 becomes 0.75,
    // so a default left in its place is told apart.
    if (value.is_number_float()) return value.get<double>() + 0.25;
    JsonOut out = value;
    if (value.is_object())
        for (auto& [key, member] : out.items()) member = Perturbed(member);
    if (value.is_array())
        for (auto& element : out) element = Perturbed(element);
    return out;
}

// Equal up to float rounding: values pass through 32-bit fields.
bool SameValues(const JsonOut& a, const JsonOut& b) {
    // Numbers are compared before the type check, so an integer 1 matches a float 1.0. The
    // tolerance is absolute up to 1 and relative above: 0.001 at 1000.
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(x));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        // The sizes are equal here, so finding each key of a in b is enough.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameValues(it.value(), b.at(it.key()))) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameValues(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

JsonOut ComponentFields(const GameObject& object) {
    JsonOut fields = WriteObjectTree(object).at("components").at(0);
    // Dropped so that the rest can be compared with the fields type.write gives.
    fields.erase("type");
    fields.erase("enabled");
    return fields;
}

}  // namespace

using GameComponentsTest = EngineTest;

// Each registered type, read from a template with every designer value changed, writes the same
// values back, and a copy of the live object carries them all.
TEST_F(GameComponentsTest, EveryComponentSurvivesReadWriteAndCopy) {
    RegisterGameComponents();
    for (const ComponentType& type : ComponentRegistry::All()) {
        if (type.type == typeid(Transform)) continue;  // every node's own, read from "transform"
        SCOPED_TRACE(type.name);
        FieldWriteContext context;
        const JsonOut defaults = type.write(*type.create(), context);
        JsonOut node = {{"name", "Probe"}, {"components", JsonOut::array()}};
        JsonOut component = Perturbed(defaults);
        component["type"] = type.name;
        node["components"].push_back(component);

        JsonDocument document;
        document.root = nlohmann::json::parse(node.dump());
        const auto read = Template::Read(document);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->Problems().empty()) << read->Problems().front();

        GameObject* live = read->Instantiate(nullptr);
        ASSERT_TRUE(live);
        // The Transform and the probed component make two.
        ASSERT_EQ(live->Components().size(), 2u) << "the component was dropped";
        const JsonOut written = ComponentFields(*live);
        EXPECT_TRUE(SameValues(Perturbed(defaults), written)) << written.dump();

        const GameObject* copy = Instantiate(*live, nullptr);
        ASSERT_EQ(copy->Components().size(), 2u) << "the copy dropped the component";
        // Exact, since both sides are written from the same stored values with no rounding
        // between.
        EXPECT_EQ(ComponentFields(*copy), written);
        World::Reset();
    }
}
