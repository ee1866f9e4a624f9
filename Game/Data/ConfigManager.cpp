/*
 * Turns the JSON text of the stat sheet into a filled DefaultConfigManager. Load fetches the text
 * and passes it through Parse to StatSheetReader::Read, which reads the two class lists, then
 * walks a table pairing JSON keys with member pointers and rules, and last compares fields with
 * each other. A breach leaves as a DataError, which Parse lets its caller handle and Load turns
 * into a log line and a null result. The two lookups at the end turn a class into a number and
 * rely on the list lengths that reading enforced.
 */
#include "Game/Data/ConfigManager.h"

#include <set>
#include <variant>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Data/DataLimits.h"
#include "Game/Data/DataReader.h"

namespace Tolvar {

namespace {

// Gold amounts: a price from 0, a bag from 1, neither above the gold ceiling.
enum class Rule { Any, Positive, NonNegative, Price, Bag };

// Tests one number against its rule and throws at the first breach. Under Price, 0 and MaxGold
// both pass; under Bag, MaxGold passes but 0 is refused; Any checks nothing. The zero is T{} and
// the ceiling is cast to T, so the same code serves float and int fields.
template <typename T>
void CheckRule(T value, Rule rule, const std::string& file, const std::string& field) {
    // The negated comparison also refuses a NaN, which compares false with everything; value <=
    // T{} would let it through.
    if ((rule == Rule::Positive || rule == Rule::Bag) && !(value > T{}))
        throw DataError(file, field, "must be greater than 0");
    if ((rule == Rule::NonNegative || rule == Rule::Price) && value < T{})
        throw DataError(file, field, "must not be negative");
    if ((rule == Rule::Price || rule == Rule::Bag) && value > static_cast<T>(DataLimits::MaxGold))
        throw DataError(file, field, "must not exceed " + std::to_string(DataLimits::MaxGold));
}

}  // namespace

// Fills the private members of DefaultConfigManager, which names this struct as a friend. It must
// stay outside the unnamed namespace above: in there it would be a different type from the one the
// header befriends, and the member pointers below would not compile.
struct StatSheetReader {
    using M = DefaultConfigManager;
    using Member = std::variant<float M::*, int M::*, M::MoveSpeed M::*, M::DISTANCE M::*>;
    // One row of the table. The name serves both as the JSON key and as the field name in errors,
    // and the type of the member pointer decides how the value is parsed. The rule applies to
    // float and int members; for a class member it is not consulted, so those rows carry Any.
    struct Field {
        const char* name;
        Member member;
        Rule rule;
    };

    // Every serialised field but the two class lists, in declaration order.
    static const std::vector<Field>& Fields() {
        // Built once, on the first call, and shared by later reads. A new stat needs a row here as
        // well as a member in the header: without the row the member keeps its initial value and
        // its key in the file is reported as unknown. The height limits carry Any because they may
        // be negative; their order is checked at the end of Read.
        static const std::vector<Field> fields{
        {"_minTimeStep", &DefaultConfigManager::_minTimeStep, Rule::NonNegative},
        {"_maxTimeStep", &DefaultConfigManager::_maxTimeStep, Rule::Positive},
        {"_levelWidth", &DefaultConfigManager::_levelWidth, Rule::Positive},
        {"_levelHeight", &DefaultConfigManager::_levelHeight, Rule::Positive},
        {"_limitMinY", &DefaultConfigManager::_limitMinY, Rule::Any},
        {"_limitMaxY", &DefaultConfigManager::_limitMaxY, Rule::Any},
        {"_StatueHP", &DefaultConfigManager::_StatueHP, Rule::Positive},
        {"_archerHP", &DefaultConfigManager::_archerHP, Rule::Positive},
        {"_archerAttackDame", &DefaultConfigManager::_archerAttackDame, Rule::NonNegative},
        {"_archerAttackSpeed", &DefaultConfigManager::_archerAttackSpeed, Rule::Positive},
        {"_archerAttackDistance", &DefaultConfigManager::_archerAttackDistance, Rule::Any},
        {"_archerMoveSpeed", &DefaultConfigManager::_archerMoveSpeed, Rule::Any},
        {"_archerTrainTime", &DefaultConfigManager::_archerTrainTime, Rule::NonNegative},
        {"_archerCost", &DefaultConfigManager::_archerCost, Rule::Price},
        {"_SwordmenHP", &DefaultConfigManager::_SwordmenHP, Rule::Positive},
        {"_SwordmenAttackDame", &DefaultConfigManager::_SwordmenAttackDame, Rule::NonNegative},
        {"_SwordmenAttackSpeed", &DefaultConfigManager::_SwordmenAttackSpeed, Rule::Positive},
        {"_SwordmenAttackDistance", &DefaultConfigManager::_SwordmenAttackDistance, Rule::Any},
        {"_SwordmenMoveSpeed", &DefaultConfigManager::_SwordmenMoveSpeed, Rule::Any},
        {"_SwordmenTrainTime", &DefaultConfigManager::_SwordmenTrainTime, Rule::NonNegative},
        {"_SwordmenCost", &DefaultConfigManager::_SwordmenCost, Rule::Price},
        {"_SpearHP", &DefaultConfigManager::_SpearHP, Rule::Positive},
        {"_SpearAttackDame", &DefaultConfigManager::_SpearAttackDame, Rule::NonNegative},
        {"_SpearAttackSpeed", &DefaultConfigManager::_SpearAttackSpeed, Rule::Positive},
        {"_SpearAttackDistance", &DefaultConfigManager::_SpearAttackDistance, Rule::Any},
        {"_SpearMoveSpeed", &DefaultConfigManager::_SpearMoveSpeed, Rule::Any},
        {"_SpearTrainTime", &DefaultConfigManager::_SpearTrainTime, Rule::NonNegative},
        {"_SpearCost", &DefaultConfigManager::_SpearCost, Rule::Price},
        {"_MinerHP", &DefaultConfigManager::_MinerHP, Rule::Positive},
        {"_MinerAttackDame", &DefaultConfigManager::_MinerAttackDame, Rule::NonNegative},
        {"_MinerAttackSpeed", &DefaultConfigManager::_MinerAttackSpeed, Rule::Positive},
        {"_MinerAttackDistance", &DefaultConfigManager::_MinerAttackDistance, Rule::Any},
        {"_MinerMoveSpeed", &DefaultConfigManager::_MinerMoveSpeed, Rule::Any},
        {"_MinerTrainTime", &DefaultConfigManager::_MinerTrainTime, Rule::NonNegative},
        {"_MinerCost", &DefaultConfigManager::_MinerCost, Rule::Price},
        {"_MinerBagSize", &DefaultConfigManager::_MinerBagSize, Rule::Bag},
        {"_MinerMiningTime", &DefaultConfigManager::_MinerMiningTime, Rule::Positive},
        {"_BombardierHP", &DefaultConfigManager::_BombardierHP, Rule::Positive},
        {"_BombardierAttackDame", &DefaultConfigManager::_BombardierAttackDame, Rule::NonNegative},
        {"_BombardierAttackSpeed", &DefaultConfigManager::_BombardierAttackSpeed, Rule::Positive},
        {"_BombardierAttackDistance", &DefaultConfigManager::_BombardierAttackDistance, Rule::Any},
        {"_BombardierMoveSpeed", &DefaultConfigManager::_BombardierMoveSpeed, Rule::Any},
        {"_BombardierTrainTime", &DefaultConfigManager::_BombardierTrainTime, Rule::NonNegative},
        {"_BombardierCost", &DefaultConfigManager::_BombardierCost, Rule::Price},
        {"_BombardierAreaDamage", &DefaultConfigManager::_BombardierAreaDamage, Rule::NonNegative},
        {"_WizardHP", &DefaultConfigManager::_WizardHP, Rule::Positive},
        {"_WizardAttackDame", &DefaultConfigManager::_WizardAttackDame, Rule::NonNegative},
        {"_WizardAttackSpeed", &DefaultConfigManager::_WizardAttackSpeed, Rule::Positive},
        {"_WizardAttackDistance", &DefaultConfigManager::_WizardAttackDistance, Rule::Any},
        {"_WizardMoveSpeed", &DefaultConfigManager::_WizardMoveSpeed, Rule::Any},
        {"_WizardTrainTime", &DefaultConfigManager::_WizardTrainTime, Rule::NonNegative},
        {"_WizardCost", &DefaultConfigManager::_WizardCost, Rule::Price},
        {"_WizardAreaDamage", &DefaultConfigManager::_WizardAreaDamage, Rule::NonNegative},
        {"_GiantHP", &DefaultConfigManager::_GiantHP, Rule::Positive},
        {"_GiantAttackDame", &DefaultConfigManager::_GiantAttackDame, Rule::NonNegative},
        {"_GiantAttackSpeed", &DefaultConfigManager::_GiantAttackSpeed, Rule::Positive},
        {"_GiantAttackDistance", &DefaultConfigManager::_GiantAttackDistance, Rule::Positive},
        {"_GiantMoveSpeed", &DefaultConfigManager::_GiantMoveSpeed, Rule::Any},
        {"_GiantTrainTime", &DefaultConfigManager::_GiantTrainTime, Rule::NonNegative},
        {"_GiantCost", &DefaultConfigManager::_GiantCost, Rule::Price},
        {"_GiantAreaDamage", &DefaultConfigManager::_GiantAreaDamage, Rule::NonNegative},
        {"_ArcherTowerAttackDame", &DefaultConfigManager::_ArcherTowerAttackDame, Rule::NonNegative},
        {"_ArcherTowerAttackSpeed", &DefaultConfigManager::_ArcherTowerAttackSpeed, Rule::Positive},
        {"_ArcherTowerAttackDistance", &DefaultConfigManager::_ArcherTowerAttackDistance, Rule::Positive},
        {"_ArcherTowerMoveSpeed", &DefaultConfigManager::_ArcherTowerMoveSpeed, Rule::Any},
        {"_WalkerZombieHP", &DefaultConfigManager::_WalkerZombieHP, Rule::Positive},
        {"_WalkerZombieAttackDistance", &DefaultConfigManager::_WalkerZombieAttackDistance, Rule::Positive},
        {"_WalkerZombieMoveSpeed", &DefaultConfigManager::_WalkerZombieMoveSpeed, Rule::Any},
        {"_CreeperZombieHP", &DefaultConfigManager::_CreeperZombieHP, Rule::Positive},
        {"_CreeperZombieAttackDistance", &DefaultConfigManager::_CreeperZombieAttackDistance, Rule::Positive},
        {"_CreeperZombieMoveSpeed", &DefaultConfigManager::_CreeperZombieMoveSpeed, Rule::Any},
        {"_GroundZombieHP", &DefaultConfigManager::_GroundZombieHP, Rule::Positive},
        {"_GroundZombieMoveSpeed", &DefaultConfigManager::_GroundZombieMoveSpeed, Rule::Any},
        {"_JumpZombieHP", &DefaultConfigManager::_JumpZombieHP, Rule::Positive},
        {"_JumpZombieAttackDistance", &DefaultConfigManager::_JumpZombieAttackDistance, Rule::Positive},
        {"_JumpZombieMoveSpeed", &DefaultConfigManager::_JumpZombieMoveSpeed, Rule::Any},
        {"_BombardierZombieHP", &DefaultConfigManager::_BombardierZombieHP, Rule::Positive},
        {"_BombardierZombieMoveSpeed", &DefaultConfigManager::_BombardierZombieMoveSpeed, Rule::Any},
        {"_GiantZombieHP", &DefaultConfigManager::_GiantZombieHP, Rule::Positive},
        {"_GiantZombieMoveSpeed", &DefaultConfigManager::_GiantZombieMoveSpeed, Rule::Any},
        };
        return fields;
    }

    // Reads a list that a class enumeration indexes. The minimum is the number of classes, so with
    // 5 a list of 4 is refused, while a list of 6 is accepted and its last entry is simply reached
    // by no class. Nothing here requires the entries to be in rising order.
    static std::vector<float> ReadList(const DataReader::Json& json, const char* name, std::size_t minimum,
                                       const std::string& file) {
        const auto& value = DataReader::Member(json, name, file, name);
        if (!value.is_array()) throw DataError(file, name, std::string("expected a list, found ") + value.type_name());
        if (value.size() < minimum)
            throw DataError(file, name, "needs at least " + std::to_string(minimum) + " entries, has " +
                                            std::to_string(value.size()));
        std::vector<float> list;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The index goes into the error's field name, so a bad third entry is reported as
            // _moveSpeed[2].
            const std::string field = std::string(name) + "[" + std::to_string(i) + "]";
            const float entry = DataReader::ToFloat(value[i], file, field);
            CheckRule(entry, Rule::Positive, file, field);
            list.push_back(entry);
        }
        return list;
    }

    // Builds a sheet or throws; the caller gets no partly filled one, because the unique_ptr frees
    // it when an exception passes. The single-field rules run as each value is read, and the rules
    // that compare two fields wait until the table has been walked.
    static std::unique_ptr<M> Read(std::string_view text, const std::string& file) {
        const auto json = DataReader::ParseObject(text, file);
        // make_unique cannot reach the private constructor; the friendship covers only a new
        // written inside this struct.
        std::unique_ptr<M> sheet(new M());
        sheet->_moveSpeed = ReadList(json, "_moveSpeed", M::MoveSpeedClasses, file);
        sheet->_distance = ReadList(json, "_distance", M::DistanceClasses, file);

        // Collects the names the code reads, starting with the two lists that have no row in the
        // table, so that the last loop can tell which keys of the file were left over.
        std::set<std::string> known{"_moveSpeed", "_distance"};
        for (const auto& field : Fields()) {
            known.insert(field.name);
            const auto& value = DataReader::Member(json, field.name, file, field.name);
            // The visit picks a branch by the member's type: _archerCost is an int and goes
            // through ToInt, _archerHP is a float and goes through ToFloat, and _archerMoveSpeed
            // goes through ToEnum. The branches must be if constexpr, since with a plain if the
            // assignment of a float to an enumeration member would have to compile too.
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(sheet.get()->*member)>;
                    if constexpr (std::is_same_v<T, float>) {
                        const float v = DataReader::ToFloat(value, file, field.name);
                        CheckRule(v, field.rule, file, field.name);
                        sheet.get()->*member = v;
                    } else if constexpr (std::is_same_v<T, int>) {
                        const int v = DataReader::ToInt(value, file, field.name);
                        CheckRule(v, field.rule, file, field.name);
                        sheet.get()->*member = v;
                    } else {
                        // Any member of the class enumeration indexes its list: the lists' minimum
                        // lengths cover every class, so nothing outside a list can get in.
                        sheet.get()->*member = DataReader::ToEnum<T>(value, file, field.name);
                    }
                },
                field.member);
        }

        // Both bounds are themselves allowed. This needs its own test because the table's rule for
        // the field only demands a value above 0.
        if (sheet->_maxTimeStep < DataLimits::MinMaxTimeStep || sheet->_maxTimeStep > DataLimits::MaxMaxTimeStep)
            throw DataError(file, "_maxTimeStep",
                            "must be from " + std::to_string(DataLimits::MinMaxTimeStep) + " to " +
                                std::to_string(DataLimits::MaxMaxTimeStep) + " seconds");
        // Equal steps are accepted: a minimum of 0.02 with a maximum of 0.02 passes, 0.03 with
        // 0.02 does not.
        if (sheet->_minTimeStep > sheet->_maxTimeStep)
            throw DataError(file, "_minTimeStep", "must not exceed _maxTimeStep");
        // Strictly below, so the band between the limits has some height: -2 and 3 pass, 3 and 3
        // are refused.
        if (!(sheet->_limitMinY < sheet->_limitMaxY))
            throw DataError(file, "_limitMinY", "must be below _limitMaxY");

        // A leftover key is only worth a warning, so a sheet carrying extra fields still loads.
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!known.count(it.key())) Engine::Log::Warning(file + ": unknown field '" + it.key() + "' ignored");
        return sheet;
    }
};

// Needs no resources, only the text; the file argument is used for messages. The result is owned
// by the caller.
std::unique_ptr<DefaultConfigManager> DefaultConfigManager::Parse(std::string_view text, const std::string& file) {
    try {
        return StatSheetReader::Read(text, file);
    } catch (const DataReader::Json::exception& error) {
        // Whatever the JSON library refuses beyond the checked reads is still the file's fault.
        throw DataError(file, "", error.what());
    }
}

// The form that does not throw on a bad sheet: a DataError ends here as a log line, so the caller
// must test the result for null. The path doubles as the file name in the messages.
std::shared_ptr<DefaultConfigManager> DefaultConfigManager::Load(const Engine::Resources& resources,
                                                                 const std::string& path) {
    try {
        // Inside the try block so that a DataError raised while the text is being fetched is
        // logged like one raised by parsing.
        auto text = DataReader::LoadText(resources, path);
        if (!text) {
            Engine::Log::Error("unit stat sheet: resource '" + path + "' is missing");
            return nullptr;
        }
        return Parse(*text, path);
    } catch (const DataError& error) {
        Engine::Log::Error(std::string("unit stat sheet: ") + error.what());
        return nullptr;
    }
}

// Fast has the value 2 and so reads _moveSpeed[2]. A negative value becomes a huge index through
// the unsigned cast and fails the same size test as one that is too large. The fallback, front(),
// is the Slow entry at index 0 and needs a list that is not empty, which ReadList's minimum of 5
// ensures.
float DefaultConfigManager::MoveSpeedFromEnum(MoveSpeed speed) const {
    const auto index = static_cast<std::size_t>(speed);
    // Only a value forced outside the enumeration could miss; answer the slowest class then.
    return index < _moveSpeed.size() ? _moveSpeed[index] : _moveSpeed.front();
}

// Same lookup in the other list: Far reads _distance[2], and a value outside the enumeration gets
// the Near entry at index 0. ReadList's minimum of 3 keeps front() valid.
float DefaultConfigManager::DistanceFromEnum(DISTANCE distance) const {
    const auto index = static_cast<std::size_t>(distance);
    return index < _distance.size() ? _distance[index] : _distance.front();
}

}  // namespace Tolvar
