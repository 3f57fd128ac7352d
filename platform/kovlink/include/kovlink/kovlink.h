/*
 * Kovlink device library: plain functions on integer device handles.
 *
 * Every function returns 0 on success and a non-zero code otherwise (the
 * KOVLINK_ERROR_ codes below). A failing call leaves the caller's buffers
 * untouched. Handles are never 0 and are never reused within a process.
 *
 * Unit parameters (ids 1 to 14) address the unit itself. Probe parameters
 * (ids 64 to 81) and SaveSettings address the probe on the port last selected
 * on that unit with DEF_VARNOK_PARAM_PORT.
 *
 * Encodings: integers are 32-bit little-endian; texts are UTF-8 in a buffer of
 * exactly the size given below, followed by a zero byte when they are shorter
 * than the buffer; DEF_VARNOK_PARAM_DWELL_TIME is a 32-bit float in seconds;
 * the MCS record is nine 32-bit words (see KOVLINK_MCS_RECORD_*).
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Unit parameter ids. */
enum {
    DEF_VARNOK_PARAM_SERIAL_NUMBER = 1,   /* 256 bytes, text, read only */
    DEF_VARNOK_PARAM_MAX_STEPS = 5,       /* 4 bytes, uint32 step count, 0 = endless */
    DEF_VARNOK_PARAM_PORT = 6,            /* 4 bytes, int32 port 0..5, write only */
    DEF_VARNOK_PARAM_SCA_POWER = 7,       /* 4 bytes, uint32: write 1 on, 0 off; read 0 = off */
    DEF_VARNOK_PARAM_DWELL_TIME = 8,      /* 4 bytes, float32 seconds per step, finite, at least 1e-6 */
    DEF_VARNOK_PARAM_CURRENT_COUNTS = 10, /* 36 bytes, MCS record of the step in progress, read only */
    DEF_VARNOK_PARAM_MCS_DATA = 11,       /* 36 bytes, next finished MCS record, read only */
    DEF_VARNOK_PARAM_GPIO1_MODE = 12,     /* 4 bytes, uint32: 16 master, 14 slave */
    DEF_VARNOK_PARAM_GPIO2_MODE = 13,     /* 4 bytes, uint32: 20 master, 19 slave */
    DEF_VARNOK_PARAM_ACQ_MODE = 14        /* 4 bytes, uint32: 1 master endless, 3 master with steps, 8 slave */
};

/* Probe parameter ids (on the selected port). */
enum {
    DEF_VARNOK_PARAM_PRODUCT_NAME = 64,         /* 64 bytes, text, read only */
    DEF_VARNOK_PARAM_MANUFACTURER = 65,         /* 64 bytes, text, read only */
    DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER = 66,  /* 64 bytes, text, read only */
    DEF_VARNOK_PARAM_FIRMWARE_VERSION = 67,     /* 64 bytes, text a.b.c, read only */
    DEF_VARNOK_PARAM_PRODUCTION_DATE = 68,      /* 64 bytes, text yyyyMMdd, read only */
    DEF_VARNOK_PARAM_LLD = 69,                  /* 4 bytes, int32 raw level 0..2047 */
    DEF_VARNOK_PARAM_ULD = 70,                  /* 4 bytes, int32 raw level 0..2047 */
    DEF_VARNOK_PARAM_GAIN = 71,                 /* 4 bytes, int32 coarse * 4096 + fine */
    DEF_VARNOK_PARAM_HIGH_VOLTAGE = 72,         /* 4 bytes, int32 raw 0..4095 for 0..1500 V */
    DEF_VARNOK_PARAM_INTEGRAL_MODE = 73,        /* 4 bytes, int32, 1 or more = on */
    DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE = 74,   /* 4 bytes, int32 */
    DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN = 75,  /* 4 bytes, int32 range index */
    DEF_VARNOK_PARAM_RESPONSE_TIME = 76,        /* 4 bytes, int32 index */
    DEF_VARNOK_PARAM_77 = 77,                   /* 4 bytes, int32 */
    DEF_VARNOK_PARAM_TTL_PULSE_DURATION = 78,   /* 4 bytes, int32 index */
    DEF_VARNOK_PARAM_COUNT_RATE = 80,           /* 8 bytes: uint32 counts per second, uint32 valid flag; read only */
    DEF_VARNOK_PARAM_USER_ID = 81               /* 64 bytes, text, read and write */
};

/* Sizes of buffers and records. */
enum {
    KOVLINK_UNIT_SERIAL_SIZE = 256,
    KOVLINK_TEXT_SIZE = 64,
    KOVLINK_MCS_RECORD_WORDS = 9,
    KOVLINK_MCS_RECORD_SIZE = 36,
    KOVLINK_PORT_COUNT = 6,
    KOVLINK_DISCRIMINATOR_FULL_SCALE = 2047,
    KOVLINK_HIGH_VOLTAGE_RAW_MAX = 4095
};

/* Inclusive upper limits of the probe values (all start at 0). LLD and ULD
 * run to KOVLINK_DISCRIMINATOR_FULL_SCALE, the high voltage to
 * KOVLINK_HIGH_VOLTAGE_RAW_MAX; the integral mode takes any value from 0 and
 * DEF_VARNOK_PARAM_77 any value. */
enum {
    KOVLINK_GAIN_COARSE_MAX = 7,
    KOVLINK_GAIN_FINE_MAX = 4095,
    KOVLINK_ANALOG_OUTPUT_MODE_MAX = 1,
    KOVLINK_CPS_TO_VOLTAGE_GAIN_MAX = 28,
    KOVLINK_RESPONSE_TIME_MAX = 13,
    KOVLINK_TTL_PULSE_DURATION_MAX = 13
};

/* Words of an MCS record. */
enum {
    KOVLINK_MCS_WORD_PRESENT = 0,     /* > 0: the record holds data */
    KOVLINK_MCS_WORD_FIRST_COUNT = 1, /* words 1..6: counts of ports 0..5 */
    KOVLINK_MCS_WORD_STEP = 7,        /* time-step index */
    KOVLINK_MCS_WORD_EXTRA = 8        /* records lost to a full queue since ClearAll; not interpreted by the programs */
};

/* Acquisition status word (GetAcquisitionStatus): 0 = stopped. */
enum {
    KOVLINK_STATUS_ACQUIRING = 0x1,
    KOVLINK_STATUS_READY = 0x2,
    KOVLINK_STATUS_PAUSED = 0x4
};

/* Values of the mode parameters. */
enum {
    KOVLINK_ACQ_MODE_MASTER_ENDLESS = 1,
    KOVLINK_ACQ_MODE_MASTER_STEPS = 3,
    KOVLINK_ACQ_MODE_SLAVE = 8,       /* bit 0x8 read back = slave */
    KOVLINK_GPIO1_MASTER = 16,
    KOVLINK_GPIO1_SLAVE = 14,
    KOVLINK_GPIO2_MASTER = 20,
    KOVLINK_GPIO2_SLAVE = 19
};

/* Device types reported by discovery. */
enum {
    KOVLINK_DEVICE_TYPE_VARNOK6 = 6,
    KOVLINK_DEVICE_TYPE_OTHER = 999
};

/* Result codes. */
enum {
    KOVLINK_OK = 0,
    KOVLINK_ERROR_INVALID_HANDLE = -1,    /* handle 0 or never issued */
    KOVLINK_ERROR_CLOSED_HANDLE = -2,     /* handle already closed */
    KOVLINK_ERROR_UNKNOWN_PARAMETER = -3,
    KOVLINK_ERROR_BUFFER_SIZE = -4,       /* size does not match the parameter */
    KOVLINK_ERROR_READ_ONLY = -5,         /* SetParam of a read-only parameter */
    KOVLINK_ERROR_WRITE_ONLY = -6,        /* GetParam of a write-only parameter */
    KOVLINK_ERROR_NULL_POINTER = -7,
    KOVLINK_ERROR_INVALID_VALUE = -8,     /* value outside what the parameter accepts */
    KOVLINK_ERROR_NO_DEVICE = -9,         /* no such device, or the unit was unplugged */
    KOVLINK_ERROR_DEVICE_BUSY = -10,      /* the device is open already */
    KOVLINK_ERROR_NO_PROBE = -11,         /* no probe on the selected port */
    KOVLINK_ERROR_PROBE_UNPOWERED = -12,  /* probe access while the SCA power is off */
    KOVLINK_ERROR_INDEX = -13,            /* discovery index out of range */
    KOVLINK_ERROR_RUN_COMPLETE = -14,     /* StartAcquisition when the run has counted its step count: ClearAll first */
    KOVLINK_ERROR_INJECTED = -50          /* default code of an injected fault */
};

/* Discovery: returns the number of devices found (0 or less for none). */
int FindDevicesEx(int interfaces, int timeoutMs, int flags);
/* Name, a description text and serial of device index (0..n-1 of the last
 * FindDevicesEx), each zero-terminated within its size, and its type. */
int GetDeviceInfo(int index, char* name, int nameSize, char* text, int textSize,
                  char* serial, int serialSize, int* deviceType);

int OpenDevice(const char* name, int deviceType, int* handle);
int CloseDevice(int handle);

int GetParam(int handle, int parameterId, void* buffer, int size);
int SetParam(int handle, int parameterId, const void* buffer, int size);

/* Stores the current settings of the probe on the selected port permanently. */
int SaveSettings(int handle);

int StartAcquisition(int handle);
int StopAcquisition(int handle);
int GetAcquisitionStatus(int handle, int* status);
/* Empties the unit's data: finished and current steps, step index back to 0. */
int ClearAll(int handle);

#ifdef __cplusplus
}
#endif
