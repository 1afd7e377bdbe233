/*
 * Reads A/B test groups from a settings text and checks them on the way. Parsing is all or
 * nothing: the first fault ends it through None, which reports one line and returns an empty list,
 * so callers never get part of a list. Names must be unique because ABManager finds groups and
 * stored variants by name.
 */
#include "monetization/ABGroup.h"

#include <optional>
#include <set>

#include "engine/Json.h"

namespace {

using engine::Json;

// `error` may be null, in which case the fault is dropped and the caller sees just the empty list.
std::vector<ABGroup> None(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return {};
}

// The fault of one variant, or nothing.
std::optional<std::string> ReadVariant(const Json::Value& value, const std::string& where, ABVariant& variant) {
    if (!value.is_object())
        return where + " is not an object";
    if (!Json::Read(value, "variantName", variant.variantName) || variant.variantName.empty())
        return where + ": variantName is missing or not a text";
    // An absent weight is allowed and leaves the default 0, so the variant is never drawn; a
    // weight that is present but unreadable is a fault.
    if (Json::Field(value, "variantProbability") &&
        !Json::Read(value, "variantProbability", variant.variantProbability))
        return where + " (" + variant.variantName + "): variantProbability is not a whole number";
    if (Json::Field(value, "variantValue") && !Json::Read(value, "variantValue", variant.variantValue))
        return where + " (" + variant.variantName + "): variantValue is not a text";
    return std::nullopt;
}

}  // namespace

std::vector<ABGroup> ABGroup::ListFromJson(std::string_view text, std::string* error) {
    std::string reason;
    auto parsed = Json::Parse(text, &reason);
    if (!parsed)
        return None(error, reason);
    const Json::Value* list = Json::Field(*parsed, "abGroups_Android");
    if (!list || !list->is_array())
        return None(error, "abGroups_Android is missing or not a list");
    std::vector<ABGroup> groups;
    std::set<std::string> groupNames;
    for (std::size_t g = 0; g < list->size(); ++g) {
        const Json::Value& value = (*list)[g];
        // Messages count from 1, so the record at index 0 is "group 1".
        std::string where = "group " + std::to_string(g + 1);
        ABGroup group;
        if (!value.is_object() || !Json::Read(value, "ABGroupName", group.ABGroupName) || group.ABGroupName.empty())
            return None(error, where + ": ABGroupName is missing or not a text");
        where += " (" + group.ABGroupName + ")";
        if (!groupNames.insert(group.ABGroupName).second)
            return None(error, where + ": the name is used twice");
        const Json::Value* variants = Json::Field(value, "abVariants");
        if (!variants || !variants->is_array())
            return None(error, where + ": abVariants is missing or not a list");
        // Created anew for each group: two tests may both have a variant of the same name, but one
        // test may not.
        std::set<std::string> variantNames;
        for (std::size_t v = 0; v < variants->size(); ++v) {
            ABVariant variant;
            const std::string variantWhere = where + ", variant " + std::to_string(v + 1);
            if (auto fault = ReadVariant((*variants)[v], variantWhere, variant))
                return None(error, *fault);
            if (!variantNames.insert(variant.variantName).second)
                return None(error, variantWhere + ": the name " + variant.variantName + " is used twice");
            group.abVariants.push_back(std::move(variant));
        }
        groups.push_back(std::move(group));
    }
    // *error is left untouched on success, so a caller that tells faults by its text must pass in
    // an empty string. An empty abGroups_Android list is valid and also ends here.
    return groups;
}
