// The device functions over the simulated units. Each call locks the
// simulation, brings it up to the clock's present, runs and is logged.
#include "kovlink/kovlink.h"

#include "bytes.h"
#include "parameters.h"
#include "simulation.h"

namespace {

using kovlink::sim::Simulation;

// Spans one library call: the mutex stays locked from construction until the function returns, so
// the operation and its log record cannot be split by a call on another thread.
class Call {
public:
    // Members are initialized in the order they are declared, so simulation_ must stay above
    // lock_: the mutex is reached through the bound reference. advance() runs in the body, with
    // the lock already held.
    Call() : simulation_(Simulation::instance()), lock_(simulation_.mutex()) { simulation_.advance(); }

    Simulation* operator->() { return &simulation_; }

    // `data` (of `dataSize` bytes) may be null: the record then carries none.
    int log(const char* function, int handle, int parameterId, int size, int result, const void* data = nullptr,
            int dataSize = 0)
    {
        // The result is passed through on both paths, so a function can log and return in one
        // statement. With the log disabled, no bytes are copied.
        auto& callLog = simulation_.callLog();
        if (!callLog.enabled())
            return result;
        kovlink::control::CallRecord record;
        record.function = function;
        record.handle = handle;
        record.parameterId = parameterId;
        record.size = size;
        record.result = result;
        if (data && dataSize > 0) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            // The bytes are copied, as the caller is free to reuse its buffer after the call.
            record.data.assign(bytes, bytes + dataSize);
        }
        callLog.add(std::move(record));
        return result;
    }

private:
    Simulation& simulation_;
    std::lock_guard<std::mutex> lock_;
};

// Whether `size` bytes are what the parameter takes, so they may be read.
bool sizeFits(int parameterId, int size)
{
    // An id without a table entry fits no size.
    const kovlink::sim::ParameterInfo* info = kovlink::sim::parameterInfo(parameterId);
    return info && info->size == size;
}

} // namespace

int FindDevicesEx(int /*interfaces*/, int /*timeoutMs*/, int /*flags*/)
{
    Call call;
    return call.log("FindDevicesEx", 0, -1, 0, call->findDevices());
}

int GetDeviceInfo(int index, char* name, int nameSize, char* text, int textSize, char* serial, int serialSize,
                  int* deviceType)
{
    Call call;
    return call.log("GetDeviceInfo", 0, -1, 0,
                    call->deviceInfo(index, name, nameSize, text, textSize, serial, serialSize, deviceType));
}

int OpenDevice(const char* name, int deviceType, int* handle)
{
    Call call;
    return call.log("OpenDevice", 0, -1, 0, call->openDevice(name, deviceType, handle));
}

int CloseDevice(int handle)
{
    Call call;
    return call.log("CloseDevice", handle, -1, 0, call->closeDevice(handle));
}

int GetParam(int handle, int parameterId, void* buffer, int size)
{
    Call call;
    const int result = call->getParam(handle, parameterId, buffer, size);
    // The buffer holds an answer only after a successful read, so a failed one is logged without
    // data.
    return call.log("GetParam", handle, parameterId, size, result, result == KOVLINK_OK ? buffer : nullptr, size);
}

int SetParam(int handle, int parameterId, const void* buffer, int size)
{
    Call call;
    const int result = call->setParam(handle, parameterId, buffer, size);
    // The log reads the buffer only when the size is the parameter's own, whatever the result: a
    // refused value of 4 bytes is still recorded, while 8 bytes passed for a 4-byte parameter are
    // not.
    return call.log("SetParam", handle, parameterId, size, result, sizeFits(parameterId, size) ? buffer : nullptr,
                    size);
}

int SaveSettings(int handle)
{
    Call call;
    return call.log("SaveSettings", handle, -1, 0, call->saveSettings(handle));
}

int StartAcquisition(int handle)
{
    Call call;
    return call.log("StartAcquisition", handle, -1, 0, call->startAcquisition(handle));
}

int StopAcquisition(int handle)
{
    Call call;
    return call.log("StopAcquisition", handle, -1, 0, call->stopAcquisition(handle));
}

int GetAcquisitionStatus(int handle, int* status)
{
    Call call;
    const int result = call->acquisitionStatus(handle, status);
    std::uint8_t word[4] = {};
    // status is dereferenced only on success. The record then carries four bytes of data, though
    // its size stays 0 because the function takes no buffer size.
    if (result == KOVLINK_OK)
        kovlink::sim::storeWord(word, 0, static_cast<std::uint32_t>(*status));
    return call.log("GetAcquisitionStatus", handle, -1, 0, result, result == KOVLINK_OK ? word : nullptr, 4);
}

int ClearAll(int handle)
{
    Call call;
    return call.log("ClearAll", handle, -1, 0, call->clearAll(handle));
}
