/*
 * Defines the current-task globals and the context's fallback without a writer.
 */
#include "uTaskContext.h"

#include "uArincListWriter.h"

#include "Windows.h"

TProductTitle ProductTitle;
std::string DefaultRegionCode = "UU";
TTaskContext* CurrentTask = nullptr;

QWidget* HostMainWindow() { return CurrentTask ? win::WidgetOf(CurrentTask->MainWindow()) : nullptr; }

// Defined here because destroying the unique_ptr needs the complete type.
std::unique_ptr<TArincListWriter> TTaskContext::CreateArincWriter() { return nullptr; }
