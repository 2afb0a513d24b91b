/*
 * Carries parameter values over the clipboard as plain text and pretends to load files, in place
 * of the real object transfers. The creator turns an object into a parameter and wraps it in a
 * provider, a receiver or a file loader. Provider and receiver agree on a format name built from
 * the applicative type, so a value pasted into a parameter must come from one of the same type.
 * Loaders share the creator's list of loadable paths and its record of attempts, so the creator
 * must outlive them.
 */
#pragma once

#include "skin/ui/IObjectFileLoader.h"
#include "skin/ui/IObjectTransferCreator.h"
#include "skin/ui/SkinAppServices.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/IConstBuffer.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/serialization/IClipboard.h"
#include "gui/dragdrop/IClipboardDataProvider.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// Parameters travel as their value's text under the format "test::" and
// the applicative type ("param" without one).
inline DataModel::ICaptureParam* AsParam(Runtime::IDynamicObject& object)
{
    // A null result means that the object offers no parameter interface; the functions of the
    // creator below rely on that.
    return static_cast<DataModel::ICaptureParam*>(
        object.GetInterface(Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id));
}

// A null type and an empty one both give "test::param", while "gain" gives "test::gain".
inline std::string FormatFor(const char* applicativeType)
{
    return std::string("test::") +
           (applicativeType != nullptr && *applicativeType != '\0' ? applicativeType : "param");
}

class CFakeParamProvider : public GUI::IClipboardDataProvider
{
public:
    // Holds the parameter by reference, so it must outlive the provider. The list gets exactly one
    // format, which is why the first entry can be used below without a check.
    CFakeParamProvider(DataModel::ICaptureParam& param, std::string format)
        : m_param(param), m_formats{std::move(format)}
    {
    }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        // Takes the string by reference on purpose: the returned pointer leads into that string
        // and would dangle if it were a copy.
        auto name = [](const std::string& format) { return format.c_str(); };
        return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, decltype(name)>(
            m_formats, name);
    }
    bool ProvideData(System::IClipboard* target, const char* format) override
    {
        // Reads the value when the data is asked for, not when the provider is made. For a
        // floating-point value the text has six decimals, so 0.25 becomes "0.250000" and finer
        // digits are lost.
        const std::string text = std::to_string(m_param.GetValue());
        // Compares the characters and not the pointers. A format that does not match leaves the
        // clipboard untouched. The size includes the closing zero, so "0.250000" is stored as nine
        // bytes.
        return format == m_formats[0] &&
               target->SetData(text.c_str(), static_cast<int>(text.size()) + 1, format);
    }

private:
    DataModel::ICaptureParam& m_param;
    std::vector<std::string> m_formats;
};

class CFakeParamReceiver : public GUI::IClipboardDataReceiver
{
public:
    CFakeParamReceiver(DataModel::ICaptureParam& param, std::string format)
        : m_param(param), m_formats{std::move(format)}
    {
    }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        auto name = [](const std::string& format) { return format.c_str(); };
        return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, decltype(name)>(
            m_formats, name);
    }
    bool CanReceive(System::IClipboard* data) override { return data->HasFormat(m_formats[0].c_str()); }
    bool Receive(System::IClipboard* data) override
    {
        // The buffer returned by the clipboard is owned and freed here. Null leaves the parameter
        // unchanged and reports failure.
        std::unique_ptr<Core::IConstBuffer> buffer(data->GetData(m_formats[0].c_str()));
        if (buffer == nullptr)
            return false;
        // The length comes from the buffer, so the closing zero written by the provider can end up
        // inside the string. The conversion below stops after the number and ignores it.
        const std::string text(static_cast<const char*>(buffer->GetData()), buffer->GetSize());
        m_param.SetValue(std::stod(text));
        return true;
    }

private:
    DataModel::ICaptureParam& m_param;
    std::vector<std::string> m_formats;
};

// Loads the paths listed as loadable, writing their count into the
// parameter, and records every attempt.
class CFakeFileLoader : public IObjectFileLoader
{
public:
    // Keeps references to both containers, so a path that a test adds to the loadable ones after
    // this point still counts. The parameter may be null.
    CFakeFileLoader(DataModel::ICaptureParam* param, const std::set<std::string>& loadable,
                    std::vector<std::string>& attempts)
        : m_param(param), m_loadable(loadable), m_attempts(attempts)
    {
    }
    bool Load(const char* path) override
    {
        // Recorded before the check, so refused paths show up in the attempts as well.
        m_attempts.emplace_back(path);
        if (m_loadable.count(path) == 0)
            return false;
        // Without a parameter the load still succeeds and just leaves no trace in a value.
        // Otherwise each success adds one: starting from 0, two loadable paths and a refused one
        // leave 2.
        if (m_param != nullptr)
            m_param->SetValue(m_param->GetValue() + 1);
        return true;
    }

private:
    DataModel::ICaptureParam* m_param;
    const std::set<std::string>& m_loadable;
    std::vector<std::string>& m_attempts;
};

class CFakeObjectTransferCreator : public IObjectTransferCreator
{
public:
    GUI::IClipboardDataProvider* CreateDataProvider(Runtime::IDynamicObject& object, const char*,
                                                    const char* applicativeType) override
    {
        DataModel::ICaptureParam* param = AsParam(object);
        // An object that is not a parameter gets no provider, and the null tells the caller so.
        return param != nullptr ? new CFakeParamProvider(*param, FormatFor(applicativeType)) : nullptr;
    }
    GUI::IClipboardDataReceiver* CreateDataReceiver(Runtime::IDynamicObject& object, const char*,
                                                    const char* applicativeType,
                                                    DataModel::ICaptureParam* alive) override
    {
        // Set before the object is examined, so it reflects the latest call even when no receiver
        // comes out of it. A later call without the parameter turns it back to false.
        aliveGiven = alive != nullptr;
        DataModel::ICaptureParam* param = AsParam(object);
        return param != nullptr ? new CFakeParamReceiver(*param, FormatFor(applicativeType)) : nullptr;
    }
    IObjectFileLoader* CreateFileLoader(Runtime::IDynamicObject& object, const char*,
                                        DataModel::ICaptureParam*) override
    {
        // Unlike the two functions above, this makes a loader even for an object that is not a
        // parameter and passes the null on.
        return new CFakeFileLoader(AsParam(object), loadable, attempts);
    }

    // Empty at first, so loads are refused until a test adds a path, which must match exactly.
    std::set<std::string> loadable;
    std::vector<std::string> attempts;
    bool aliveGiven = false;
};
} // namespace Orvik::AppEngine::Testing
