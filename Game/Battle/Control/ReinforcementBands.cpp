/*
 * Turns a battle level into the list of soldiers each side receives, using two tables of level
 * ranges. The tables come either from JSON text, checked entry by entry while it is read, or from
 * the constants in BuiltIn. Load tries the resource first and takes both built-in tables together
 * when reading fails, so an authored side is never mixed with a built-in one. Ally and Foe then
 * look a level up without changing anything, and a Foe band may hand the lookup over to the Ally
 * table.
 */
#include "Game/Battle/Control/ReinforcementBands.h"

#include "Engine/Log.h"
#include "Game/Data/DataError.h"
#include "Game/Data/DataReader.h"

namespace Tolvar {

namespace {

using K = SoldierType;
using Band = ReinforcementBands::Band;
using DataReader::Json;

// Builds a fixed band for the built-in tables. Kinds left out keep the zero of the
// value-initialised array, and a kind listed twice would keep its last count.
Band Counts(int from, int to, std::initializer_list<std::pair<K, int>> counts) {
    Band band{.from = from, .to = to};
    for (const auto& [kind, count] : counts) band.counts[KindIndex(kind)] = count;
    return band;
}

// Reads one side's list and stops at the first entry that breaks a rule, so the caller gets a
// complete table or an exception. Bands need not be sorted and may leave gaps between them.
std::vector<Band> ReadSide(const Json& root, const char* side, bool asAllyAllowed, const std::string& file) {
    const Json& list = DataReader::Member(root, side, file, side);
    if (!list.is_array()) throw DataError(file, side, std::string("expected a list, found ") + list.type_name());
    std::vector<Band> bands;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Position used in error messages: the third foe entry is reported as foe[2], its lower
        // level as foe[2].from.
        const std::string at = std::string(side) + "[" + std::to_string(i) + "]";
        const Json& entry = list[i];
        if (!entry.is_object()) throw DataError(file, at, std::string("expected an object, found ") + entry.type_name());
        Band band;
        band.from = DataReader::ToIntIn(DataReader::Member(entry, "from", file, at + ".from"), 1,
                                        ReinforcementBands::MaxLevel, file, at + ".from");
        // The lower bound is the band's own start, so from 7 with to 5 is refused, while from 7
        // with to 7 is a band of one level.
        band.to = DataReader::ToIntIn(DataReader::Member(entry, "to", file, at + ".to"), band.from,
                                      ReinforcementBands::MaxLevel, file, at + ".to");
        if (const Json* asAlly = DataReader::OptionalMember(entry, "asAlly")) {
            band.asAlly = DataReader::ToBool(*asAlly, file, at + ".asAlly");
            // The reference goes one way only. Ally() does not look at the flag, so such a band on
            // the ally side would add no soldiers.
            if (band.asAlly && !asAllyAllowed) throw DataError(file, at + ".asAlly", "only a Foe band may follow the Ally table");
        }
        // An ordinary band must have a units object, though it may be empty. A band that follows
        // the Ally table may omit it or leave it empty, since Foe() would ignore its counts.
        if (const Json* units = DataReader::OptionalMember(entry, "units")) {
            if (!units->is_object())
                throw DataError(file, at + ".units", std::string("expected an object, found ") + units->type_name());
            if (band.asAlly && !units->empty()) throw DataError(file, at + ".units", "a band following the Ally table lists no units");
            for (const auto& [name, count] : units->items()) {
                const std::string field = at + ".units." + name;
                const K kind = DataReader::ToEnum<K>(Json(name), file, field);
                if (!IsTrainable(kind)) throw DataError(file, field, "'" + name + "' cannot be trained");
                // A zero is accepted and means the same as leaving the kind out, because Append
                // skips it.
                band.counts[KindIndex(kind)] = DataReader::ToIntIn(count, 0, ReinforcementBands::MaxCount, file, field);
            }
        } else if (!band.asAlly) {
            throw DataError(file, at + ".units", "is missing");
        }
        // Both ends belong to a band, so sharing one level is already an overlap: 5..8 after 2..5
        // is refused because 5 <= 5 and 2 <= 8. Ally() and Foe() add up every band that matches,
        // so an overlap would give one level two waves.
        for (const Band& earlier : bands)
            if (band.from <= earlier.to && earlier.from <= band.to)
                throw DataError(file, at + ".from", "levels " + std::to_string(band.from) + ".." +
                                                        std::to_string(band.to) + " overlap an earlier band");
        bands.push_back(band);
    }
    return bands;
}

// Walks the counts by index, which gives the wave its kind order. Casting the index back to a kind
// relies on KindIndex numbering the kinds by their enum value.
void Append(ReinforcementBands::Wave& wave, const Band& band) {
    for (std::size_t i = 0; i < KindCount; ++i)
        if (band.counts[i] > 0) wave.emplace_back(static_cast<K>(i), band.counts[i]);
}

}  // namespace

bool operator==(const Band& a, const Band& b) {
    return a.from == b.from && a.to == b.to && a.asAlly == b.asAlly && a.counts == b.counts;
}

ReinforcementBands::ReinforcementBands(std::vector<Band> ally, std::vector<Band> foe)
    : _ally(std::move(ally)), _foe(std::move(foe)) {}

const ReinforcementBands& ReinforcementBands::BuiltIn() {
    // Built once, on the first call, and shared by reference afterwards. These rows do not pass
    // through ReadSide, so an edit here has to keep the ranges apart by hand. Levels outside the
    // rows, such as 1 or 121, get an empty wave on both sides; level 2 gets one for the Ally side
    // only.
    static const ReinforcementBands bands(
        {
            Counts(2, 5, {{K::Swordmen, 4}, {K::Archer, 1}}),
            Counts(6, 6, {{K::Swordmen, 4}, {K::Archer, 2}}),
            Counts(7, 8, {{K::Swordmen, 5}, {K::Archer, 3}}),
            Counts(9, 9, {{K::Swordmen, 6}, {K::Archer, 2}, {K::Hoplite, 1}}),
            Counts(10, 10, {{K::Swordmen, 6}, {K::Archer, 2}, {K::Hoplite, 2}}),
            Counts(11, 11, {{K::Swordmen, 6}, {K::Archer, 3}, {K::Hoplite, 3}}),
            Counts(12, 12, {{K::Swordmen, 7}, {K::Archer, 4}, {K::Hoplite, 3}}),
            Counts(13, 13, {{K::Swordmen, 7}, {K::Archer, 4}, {K::Hoplite, 4}}),
            Counts(14, 14, {{K::Swordmen, 8}, {K::Archer, 4}, {K::Hoplite, 3}, {K::Bombardier, 1}}),
            Counts(15, 16, {{K::Swordmen, 8}, {K::Archer, 5}, {K::Hoplite, 4}, {K::Bombardier, 2}}),
            Counts(17, 17, {{K::Swordmen, 10}, {K::Archer, 8}, {K::Hoplite, 5}, {K::Bombardier, 3}}),
            Counts(18, 20, {{K::Swordmen, 10}, {K::Archer, 8}, {K::Hoplite, 5}, {K::Bombardier, 3}, {K::Wizard, 1}}),
            Counts(21, 21, {{K::Swordmen, 10}, {K::Archer, 8}, {K::Hoplite, 5}, {K::Bombardier, 3}, {K::Wizard, 2}}),
            Counts(22, 24, {{K::Swordmen, 15}, {K::Archer, 9}, {K::Hoplite, 6}, {K::Bombardier, 2}, {K::Wizard, 2}}),
            Counts(25, 120,
                   {{K::Swordmen, 15}, {K::Archer, 15}, {K::Hoplite, 8}, {K::Bombardier, 4}, {K::Wizard, 4},
                    {K::Giant, 4}}),
        },
        {
            Counts(3, 4, {{K::Swordmen, 4}}),
            Counts(5, 5, {{K::Swordmen, 5}}),
            Counts(6, 6, {{K::Swordmen, 5}, {K::Archer, 1}}),
            Counts(7, 8, {{K::Swordmen, 6}, {K::Archer, 2}}),
            Counts(9, 9, {{K::Swordmen, 5}, {K::Archer, 1}, {K::Hoplite, 1}}),
            Counts(10, 10, {{K::Swordmen, 5}, {K::Archer, 1}, {K::Hoplite, 2}}),
            Counts(11, 11, {{K::Swordmen, 5}, {K::Archer, 2}, {K::Hoplite, 2}}),
            Counts(12, 12, {{K::Swordmen, 6}, {K::Archer, 3}, {K::Hoplite, 2}}),
            Counts(13, 13, {{K::Swordmen, 7}, {K::Archer, 3}, {K::Hoplite, 2}}),
            Band{.from = 14, .to = 120, .asAlly = true},
        });
    return bands;
}

// Both sides are required. JSON library exceptions are turned into DataError with an empty field
// name, so Load needs to handle just one error type for bad content.
ReinforcementBands ReinforcementBands::Parse(std::string_view text, const std::string& file) {
    try {
        const Json root = DataReader::ParseObject(text, file);
        std::vector<Band> ally = ReadSide(root, "ally", false, file);
        std::vector<Band> foe = ReadSide(root, "foe", true, file);
        return ReinforcementBands(std::move(ally), std::move(foe));
    } catch (const Json::exception& error) {
        throw DataError(file, "", error.what());
    }
}

// Returns a table by value in every case, so the fallback is a copy of the shared built-in one. A
// single bad band in either list discards the whole resource.
ReinforcementBands ReinforcementBands::Load(const Engine::Resources& resources, const std::string& path) {
    try {
        auto text = DataReader::LoadText(resources, path);
        if (!text) {
            Engine::Log::Error("reinforcement bands: resource '" + path + "' is missing; the built-in bands are used");
            return BuiltIn();
        }
        return Parse(*text, path);
    } catch (const DataError& error) {
        Engine::Log::Error(std::string("reinforcement bands: ") + error.what() + "; the built-in bands are used");
        return BuiltIn();
    }
}

// A level that no band covers gives an empty wave, which is a normal result and not an error.
ReinforcementBands::Wave ReinforcementBands::Ally(int level) const {
    Wave wave;
    for (const Band& band : _ally)
        if (level >= band.from && level <= band.to) Append(wave, band);
    return wave;
}

ReinforcementBands::Wave ReinforcementBands::Foe(int level) const {
    Wave wave;
    for (const Band& band : _foe) {
        if (level < band.from || level > band.to) continue;
        // The lookup uses the requested level, not the start of the foe band. With the built-in
        // tables Foe(14) takes the Ally row for 14 (8 Swordmen, 4 Archer, 3 Hoplite, 1
        // Bombardier), and Foe(19) takes the row for 18..20.
        if (band.asAlly) {
            const Wave ally = Ally(level);
            wave.insert(wave.end(), ally.begin(), ally.end());
        } else {
            Append(wave, band);
        }
    }
    return wave;
}

}  // namespace Tolvar
