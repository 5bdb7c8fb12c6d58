# The memory a fit will need, estimated before any draw and held against
# what the machine has, so that a fit beyond reach ends in an error that
# says what to change rather than in the kernel's out-of-memory killer
# after minutes of sampling.

# Bytes of memory available to this process: the smaller of the kernel's
# estimate of what can be allocated without swapping (MemAvailable of
# /proc/meminfo) and what the control group's limit leaves (cgroup v2
# memory.max less memory.current, or v1 memory.limit_in_bytes less
# memory.usage_in_bytes), with where the figure came from. The option
# tarnwick.memory_available (bytes; Inf for no check) takes their place.
# NA where none can be read (other systems).
available_memory <- function() {
  given <- getOption("tarnwick.memory_available")
  if (!is.null(given)) {
    if (!is_number(given) || given < 0) {
      fail("option 'tarnwick.memory_available' must be a number of bytes (Inf for no check)")
    }
    return(list(bytes = as.double(given), source = "option tarnwick.memory_available"))
  }
  found <- c(meminfo_available(), cgroup_available())
  if (length(found) == 0L) return(list(bytes = NA_real_, source = NA_character_))
  k <- which.min(found)
  list(bytes = found[[k]], source = names(found)[k])
}

# The lines of a file of the kernel's, none where it cannot be read. Not
# tryCatch(readLines(), error = ): a time limit landing there would be
# taken for an unreadable file, and the fit would carry on past it. Nor
# readLines(path), whose connection a condition landing between its
# opening and the registration of its closing would leave open: the
# connection is opened and its closing registered with interrupts held
# off (bracket(), R/console.R).
kernel_lines <- function(path, n = -1L) {
  if (file.access(path, 4L) != 0L) return(character())
  opened <- new.env()
  bracket(function() opened$con <- file(path, open = "r"), close,
          readLines(opened$con, n = n, warn = FALSE))
}

read_number <- function(path) {
  text <- kernel_lines(path, n = 1L)
  value <- suppressWarnings(as.numeric(text))
  if (length(value) == 1L && is.finite(value)) value else NA_real_
}

meminfo_available <- function() {
  lines <- kernel_lines("/proc/meminfo")
  line <- grep("^MemAvailable:", lines, value = TRUE)
  kb <- suppressWarnings(as.numeric(sub("^MemAvailable:\\s*([0-9]+) kB$", "\\1", line)))
  if (length(kb) == 1L && is.finite(kb)) c("MemAvailable of /proc/meminfo" = kb * 1024)
}

# What the memory limit of this process's control group leaves, where it
# has one ("max" in cgroup v2, or a v1 limit near 2^63, is none): read at
# the group's path in /proc/self/cgroup and at the root of the mount, which
# is the group itself inside a container.
cgroup_available <- function() {
  lines <- kernel_lines("/proc/self/cgroup")
  v2 <- sub("^0::", "", grep("^0::", lines, value = TRUE))
  v1 <- sub("^[0-9]+:[^:]*memory[^:]*:", "", grep("^[0-9]+:[^:]*memory[^:]*:", lines, value = TRUE))
  places <- rbind(
    cbind(file.path("/sys/fs/cgroup", c(v2, ""), "memory.max"),
          file.path("/sys/fs/cgroup", c(v2, ""), "memory.current")),
    cbind(file.path("/sys/fs/cgroup/memory", c(v1, ""), "memory.limit_in_bytes"),
          file.path("/sys/fs/cgroup/memory", c(v1, ""), "memory.usage_in_bytes")))
  left <- apply(places, 1L, function(files) {
    limit <- read_number(files[1L])
    usage <- read_number(files[2L])
    if (is.finite(limit) && limit < 2^60 && is.finite(usage)) max(limit - usage, 0) else NA_real_
  })
  if (any(is.finite(left))) c("the memory limit of the control group" = min(left, na.rm = TRUE))
}

# The peak memory of a fit beyond its data, in bytes, and what it consists
# of: the standardised copy of x and the model built from it while the
# chains run, then the chains' draws, which are held once in the fit's
# arrays (chains in this session write into them) and, from chains that
# ran in other processes, once more as their results while they are
# placed there, and once more in the array of the diagnostics. 'stored' counts the values
# stored per draw and chain: the coefficients (and the latent variables
# kept) and the scalars. 'rows' is the number of rows of the design: N, or
# P + 1 for sufficient statistics.
fit_memory <- function(rows, P, nsamp, chains, latent, scalars) {
  P <- as.double(P)
  stored <- 8 * as.double(nsamp) * chains
  draws <- stored * (P * (1 + length(latent)) + length(scalars) + 1)
  parameters <- stored * (P + length(scalars) + 1)
  design <- 8 * (as.double(rows) * P + 4 * min(as.double(rows), P)^2)
  list(bytes = max(design + draws, 2 * draws, draws + parameters), draws = draws)
}

# Refuses a fit whose estimated peak is above the memory available.
check_fit_memory <- function(job, rows, chains, latent, scalars) {
  need <- fit_memory(rows, job$P, job$nsamp, chains, latent, scalars)
  have <- available_memory()
  if (is.na(have$bytes) || need$bytes <= have$bytes) return(invisible(need))
  advice <- c("store fewer draws: a smaller 'nsamp' (to run as many iterations, raise 'thin' in proportion)",
              if (chains > 1L) "fewer 'chains'",
              if (length(latent)) "keep_latent = FALSE")
  fail("this fit needs about %s of memory at its peak (%s of draws: %d chain%s x %d draws of %d coefficients%s, held twice while they are collected), more than the %s available (%s); %s",
       format_bytes(need$bytes), format_bytes(need$draws), chains, if (chains > 1L) "s" else "",
       job$nsamp, job$P, if (length(latent)) sprintf(" with their %s", paste(latent, collapse = ", ")) else "",
       format_bytes(have$bytes), have$source, paste(advice, collapse = ", or "))
}

format_bytes <- function(bytes) {
  units <- c("bytes", "KB", "MB", "GB", "TB")
  k <- max(1L, min(length(units), floor(log(max(bytes, 1), 1024)) + 1L))
  sprintf("%.3g %s", bytes / 1024^(k - 1L), units[k])
}
