// The whole platform layer in one include.
#pragma once

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/script.h"
