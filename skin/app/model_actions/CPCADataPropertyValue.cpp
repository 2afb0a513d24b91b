/*
 * Keeps the samples of a principal component analysis as a property value that can be copied,
 * compared, stored and read back. An analysis is built by Reset, then one AddPreset for each row,
 * then Analyse, which computes the components and makes the map from them. Storing and comparing
 * use the samples alone. A read therefore fills a separate model first and, once that is accepted,
 * goes through the same Analyse to derive the rest.
 */
#include "skin/app/model_actions/CPCADataPropertyValue.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstring>
#include <vector>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
constexpr const char* kPCAClassId = Runtime::TTypeIdentity<CPCADataPropertyValue>::Id;

bool IsPCAClass(const char* typeId)
{
    return typeId != nullptr && std::strcmp(typeId, kPCAClassId) == 0;
}

// Reads one count; absent keeps the current one.
bool ReadCount(const Serialization::IReadDataStream& stream, const char* name, std::int64_t& count,
               bool& present)
{
    std::int64_t value = 0;
    // An absent count is no failure, so false is returned only for a negative one.
    if (!stream.ReadInt64(name, value))
        return true;
    present = true;
    if (value < 0)
        return false;
    count = value;
    return true;
}
} // namespace

CPCADataPropertyValue::CPCADataPropertyValue() : m_model(0), m_map(std::make_unique<Math::CPCAMap>(m_model))
{
}

CPCADataPropertyValue::CPCADataPropertyValue(const CPCADataPropertyValue& other)
    : m_model(other.m_model), m_map(std::make_unique<Math::CPCAMap>(m_model))
{
    // Compute is not called here: the components are those that the copied model brings, and only
    // the map is made anew from this object's own model.
    m_map->Rebuild();
}

CPCADataPropertyValue::~CPCADataPropertyValue() = default;

void CPCADataPropertyValue::Reset(int variables)
{
    m_model.SetDimension(variables);
    m_model.Clear();
    m_map = std::make_unique<Math::CPCAMap>(m_model);
}

bool CPCADataPropertyValue::AddPreset(std::span<const double> values)
{
    return m_model.AddSample(values);
}

void CPCADataPropertyValue::Analyse()
{
    m_model.Compute();
    m_map = std::make_unique<Math::CPCAMap>(m_model);
    m_map->Rebuild();
}

const void* CPCADataPropertyValue::GetInterface(const char* typeId) const
{
    return IsPCAClass(typeId) ? this : nullptr;
}

void* CPCADataPropertyValue::GetInterface(const char* typeId)
{
    return IsPCAClass(typeId) ? this : nullptr;
}

const char* CPCADataPropertyValue::GetTypeId() const
{
    return kPCAClassId;
}

bool CPCADataPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Eigen::MatrixXd& data = m_model.GetData();
    const std::int64_t variables = m_model.GetDimension();
    const std::int64_t rows = data.rows();
    bool result = stream.WriteInt64("variables_count", variables);
    // The write stands before "&& result", so it is carried out even when an earlier one failed.
    result = stream.WriteInt64("values_count", rows) && result;
    // Eigen keeps the matrix column after column, the stored order.
    return stream.WriteData("binary_data", data.data(),
                            static_cast<std::int64_t>(data.size() * sizeof(double))) &&
           result;
}

bool CPCADataPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The current counts are the defaults when only one of the two is stored.
    std::int64_t variables = m_model.GetDimension();
    std::int64_t rows = m_model.GetData().rows();
    bool present = false;
    if (!ReadCount(stream, "variables_count", variables, present) ||
        !ReadCount(stream, "values_count", rows, present))
        return false;
    if (!present)
        return stream.GetFlag();
    // Both counts are bounded before they are multiplied, so the product cannot overflow. The
    // third test still matters: 128 variables allow 8192 rows, not 32768.
    if (variables > kMaxVariables || rows > kMaxPresets || variables * rows > kMaxValues)
        return false;

    // Samples go into a local model, so each failure below leaves m_model as it was. If either
    // count is zero, this empty model replaces the current one.
    Math::CPCAModel read(0);
    if (variables > 0 && rows > 0)
    {
        const std::int64_t expected = variables * rows * static_cast<std::int64_t>(sizeof(double));
        std::int64_t size = 0;
        // The call without a buffer yields the size, which is checked before anything is
        // allocated. For 3 variables and 4 presets it must be 96 bytes.
        if (!stream.ReadData("binary_data", nullptr, size) || size != expected)
            return false;
        std::vector<double> samples(static_cast<std::size_t>(variables * rows));
        if (!stream.ReadData("binary_data", static_cast<void*>(samples.data()), size) || size != expected)
            return false;
        read.SetDimension(static_cast<int>(variables));
        if (!read.SetData(static_cast<int>(rows), static_cast<int>(variables), samples))
            return false;
    }
    m_model = read;
    Analyse();
    return true;
}

DataModel::Objects::IDynamicPropertyValue* CPCADataPropertyValue::Clone() const
{
    return new CPCADataPropertyValue(*this);
}

bool CPCADataPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    // GetInterface returned a CPCADataPropertyValue pointer as void, so the cast must go back to
    // exactly that type.
    const auto* value = static_cast<const CPCADataPropertyValue*>(other.GetInterface(kPCAClassId));
    if (value == nullptr)
        return false;
    const Eigen::MatrixXd& mine = m_model.GetData();
    const Eigen::MatrixXd& theirs = value->m_model.GetData();
    // The sizes are compared first because Eigen requires equal dimensions for ==. The values must
    // match exactly, without a tolerance.
    return mine.rows() == theirs.rows() && mine.cols() == theirs.cols() && mine == theirs;
}
} // namespace Orvik::AppEngine::ModelActions
