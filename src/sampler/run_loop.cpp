// The run loop of every chain.
#include "sampler/run_loop.h"

#include <cstdint>
#include <ctime>
#include <exception>

#include "host/console.h"
#include "host/interrupt.h"
#include "matrix/block.h"
#include "rng/rng.h"
#include "sampler/progress_meter.h"

namespace {

// std::clock counts processor time, so time spent waiting does not show in the reported seconds.
double seconds_since(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / static_cast<double>(CLOCKS_PER_SEC);
}

// With alpha 0.5 and tau 2 known and sig2 sampled, the title is followed by " known alpha=0.5,
// tau=2".
void banner(const RunLayout& layout, const GibbsParameters& par, uint32_t nsamp)
{
    console_printf("%s", layout.title);
    if (par.alpha_known()) console_printf(" known alpha=%g", par.alpha_true);
    if (par.sig2_known()) console_printf(", sig2=%g", par.sig2_true);
    if (par.tau_known()) console_printf(", tau=%g", par.tau_true);
    if (layout.ortho) console_printf("\nAssuming orthogonal design matrix!");
    console_printf("\nBurn-in: %i, Num. Samples: %i\n", static_cast<int>(layout.burn),
                   static_cast<int>(nsamp));
    if (layout.banner_tail) console_printf("%s", layout.banner_tail);
}

// The order decides who wins: the scheme's start may replace the common coefficients and
// intercept, but alpha is set after it, and known_values later overrides all three parameters.
void start_values(Trace& trace, Likelihood& likelihood, const SchemeStart& start)
{
    const ChainSlot first = trace.slot(0);
    {
        Block<double> b;
        likelihood.starting_coefficients(b);
        first.beta.copy(b);
    }
    if (likelihood.has_intercept()) first.intercept(0) = likelihood.starting_intercept();
    if (start) start(first);
    first.alpha(0) = 0.5;
}

// Steps return early for a known parameter without writing it, so the value must already stand in
// the slots they skip.
void known_values(Trace& trace, const GibbsParameters& par)
{
    if (par.sig2_known()) Trace::fill(trace.sig2, par.sig2_true);
    if (par.tau_known()) Trace::fill(trace.tau, par.tau_true);
    if (par.alpha_known()) Trace::fill(trace.alpha, par.alpha_true);
}

// Steps run in list order, and later ones read what earlier ones wrote to next. When prev and next
// are the same slot, a read through prev also sees values already updated in this iteration.
void run_steps(const std::vector<std::unique_ptr<Step>>& steps, const ChainSlot& prev,
               const ChainSlot& next, RNG& r)
{
    for (const auto& step : steps) step->run(prev, next, r);
}

}

double run_chain(Scheme& scheme, Trace& trace, Likelihood& likelihood, const SchemeStart& start,
                 const RunLayout& layout, const GibbsParameters& par,
                 const GibbsControl& control)
{
    // The sink is attached before anything is stored, so that the first draw reaches it too.
    trace.write_through(control.sink);
    const uint32_t nsamp = trace.samples();
    banner(layout, par, nsamp);
    if (control.resume) {
        import_state(trace.slot(0), *control.resume);
        likelihood.set_own_parameter(control.resume->likelihood_parameter);
    } else {
        start_values(trace, likelihood, start);
    }
    // Runs after both branches, so a known value also replaces the one an imported state brought.
    known_values(trace, par);

    RNG r;
    std::clock_t start_clock = std::clock();
    try {
        const ChainSlot first = trace.slot(0);
        // A continued chain made its first draws long ago: it runs the
        // burn-in asked for (none, to continue draw for draw) and `thin`
        // iterations on from where it stood before its first slot.
        uint64_t burn = layout.burn_iterations;
        // With burn 0 and thin 5, a continued chain makes 5 iterations and stores the fifth as its
        // first draw.
        if (control.resume)
            burn = uint64_t(layout.burn) + control.thin;
        else
            run_steps(scheme.initial, first, first, r);
        // With 1000 samples and thin 5 this is 999 * 5 = 4995, the first draw coming from the loop
        // below. The test for zero keeps the unsigned nsamp - 1 from wrapping, and the cast keeps
        // the product in 64 bits.
        const uint64_t stored = nsamp > 0 ? uint64_t(nsamp - 1) * control.thin : 0;
        ProgressMeter progress(control.progress, burn + stored);
        // A continued chain's iterations past its burn-in make its first draw.
        const uint64_t burn_in = control.resume ? layout.burn : burn;
        // Slot 0 is both input and output, so burn-in states overwrite one another.
        for (uint64_t i = 0; i < burn; ++i) {
            run_steps(scheme.iteration, first, first, r);
            if (i % 10 == 0) poll_interrupt();
            // For a continued chain with burn 100 and thin 5, iterations 100 to 104 count as
            // sampling.
            progress.tick(i >= burn_in);
        }
        // An offer, not a flush: iterations the throttle holds back stay pending for a later
        // report.
        progress.offer(burn > burn_in);
        trace.store(0);
        const double t = seconds_since(start_clock);
        console_printf("Burn-in complete: %g sec. for %i iterations.\n", t,
                       static_cast<int>(layout.burn));
        // Scales the burn-in time by the work ahead: 2 seconds for 500 iterations, with 1000
        // samples at thin 2, gives 1000 * 2 * 2 / 500 = 8 seconds.
        console_printf("Expect approx. %g sec. for %i samples.\n",
                       static_cast<double>(nsamp) * control.thin * t /
                           static_cast<double>(layout.burn),
                       static_cast<int>(nsamp));
        // Restarted so that the returned time leaves out the burn-in; an error before this point
        // returns the time since the first start.
        start_clock = std::clock();
        uint64_t done = 0;
        // Written as j + 1 < nsamp so that zero samples do not wrap around; one sample needs no
        // pass, slot 0 being stored already.
        for (uint32_t j = 0; j + 1 < nsamp; ++j) {
            const ChainSlot prev = trace.slot(j), next = trace.slot(j + 1);
            run_steps(scheme.iteration, prev, next, r);
            // Counts thinning iterations too, so the distance between polls does not grow with
            // thin.
            if (++done % 10 == 0) poll_interrupt();
            progress.tick(true);
            for (uint32_t k = 1; k < control.thin; ++k) {
                run_steps(scheme.iteration, next, next, r);
                if (++done % 10 == 0) poll_interrupt();
                progress.tick(true);
            }
            // Stored after the thinning loop, when the slot holds its final state.
            trace.store(j + 1);
        }
        progress.flush(true);
    } catch (const std::exception& e) {
        // Takes precedence over raise_errors when both are set.
        if (control.error) {
            *control.error = e.what();
            return seconds_since(start_clock);
        }
        // A bare throw passes on the original exception with its own type.
        if (control.raise_errors) throw;
        console_printf("Error: %s\n", e.what());
        console_printf("Aborting Gibbs sampler.\n");
    }
    const double t = seconds_since(start_clock);
    console_printf("Sampling complete: %g sec. for %i iterations.\n", t, static_cast<int>(nsamp));
    return t;
}
