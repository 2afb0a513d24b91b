/*
 * Adapts functions to the ISerialize and IDeSerialize interfaces, so a call on the object runs the
 * stored function with the stream and returns its bool unchanged.
 */
#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"

#include <functional>

namespace Orvik::Serialization::Testing
{
// Writers and readers made of a function, for building nested input by hand.
class CLambdaWriter : public virtual ISerialize
{
public:
    // The function is kept for later calls, so whatever it captures by reference must outlive the
    // writer.
    explicit CLambdaWriter(std::function<bool(IWriteDataStream&)> write) : m_write(std::move(write)) {}
    bool Serialize(IWriteDataStream& stream) const override { return m_write(stream); }

private:
    std::function<bool(IWriteDataStream&)> m_write;
};

class CLambdaReader : public virtual IDeSerialize
{
public:
    explicit CLambdaReader(std::function<bool(const IReadDataStream&)> read) : m_read(std::move(read)) {}
    bool DeSerialize(const IReadDataStream& stream) override { return m_read(stream); }

private:
    std::function<bool(const IReadDataStream&)> m_read;
};
} // namespace Orvik::Serialization::Testing
