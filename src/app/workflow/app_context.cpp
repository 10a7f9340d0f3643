/*
 * Creates the download, copy and sign-in jobs from the context's parts and stores them back in the
 * context.
 */
#include "workflow/app_context.h"

void makeWorkflowJobs(AppContext &context, std::function<DownloadController *()> controller)
{
    // Copies the pointer held at this moment, so a controller set in the context later does not
    // reach the download job through this default.
    if (!controller)
        controller = [fixed = context.downloadController] { return fixed; };
    context.downloadJob = std::make_shared<DownloadJob>(
        DownloadJob::Parts{context.views, context.updates, context.stepper, context.tallo, std::move(controller),
                           context.metrics, context.checkUsbStatus, context.timers});
    context.copyJob = std::make_shared<CopyJob>(
        CopyJob::Parts{context.views, context.updates, context.stepper, context.tallo, context.unzipperManager,
                       context.checkCopyStick, context.timers, context.metrics});
    context.signInJob = std::make_shared<SignInJob>(SignInJob::Parts{context.tallo, context.updates, context.views,
                                                                     context.authService, context.integrationService});
}
