;;; emacs_driver.el --- M-x gdb (gdb-mi) in batch, as a user would drive it  -*- lexical-binding: t -*-
;; SPDX-License-Identifier: MIT

;; Run by emacs_case.py: emacs --batch -Q -l emacs_driver.el, with
;;   GLIMBER_EMACS_GDB       the gdb to run, as M-x gdb runs it (with -i=mi)
;;   GLIMBER_EMACS_SCRIPT    the extension, sourced first (--eval-command=source ...)
;;   GLIMBER_EMACS_PROGRAM   the program
;;   GLIMBER_EMACS_BREAK     the COBOL line to stop at (FILE:LINE)
;;   GLIMBER_EMACS_WANT      a local's name the locals buffer must list
;;   GLIMBER_EMACS_OUT       where the locals buffer's text is written (and
;;                           the gud buffer's, to GLIMBER_EMACS_OUT.gud)
;;   GLIMBER_EMACS_SECONDS   how long to wait for each step
;; It exits 0 with the buffer written, 2 (with why on stderr) when a step
;; does not come in time, so that no test waits on a stuck Emacs.

(require 'gdb-mi)

(defvar glimber-seconds (string-to-number (or (getenv "GLIMBER_EMACS_SECONDS") "30")))

(defun glimber-fail (why)
  (message "emacs_driver: %s" why)
  (let ((gud (and (boundp 'gud-comint-buffer) gud-comint-buffer)))
    (when (buffer-live-p gud)
      (message "---- the gud buffer ----\n%s"
               (with-current-buffer gud (buffer-string)))))
  (kill-emacs 2))

(defun glimber-wait (what predicate)
  "Run the process filters until PREDICATE holds, or fail after `glimber-seconds'."
  (let ((deadline (+ (float-time) glimber-seconds)))
    (while (not (funcall predicate))
      (when (> (float-time) deadline)
        (message "the locals buffer:\n%s" (glimber-locals-text))
        (glimber-fail (format "no %s after %s seconds" what glimber-seconds)))
      (accept-process-output nil 0.1))))

(defun glimber-locals-text ()
  (let ((buffer (gdb-get-buffer 'gdb-locals-buffer)))
    (if (buffer-live-p buffer)
        (with-current-buffer buffer (buffer-substring-no-properties (point-min) (point-max)))
      "")))

(defun glimber-stopped-p ()
  ;; gdb-mi keeps the reason of the last stop ("breakpoint-hit") there.
  (and gdb-inferior-status (not (equal gdb-inferior-status "running")) (not gud-running)))

(let ((want (getenv "GLIMBER_EMACS_WANT"))
      (break (getenv "GLIMBER_EMACS_BREAK")))
  ;; M-x gdb splits its command line as the shell would, quotes and all.
  (gdb (combine-and-quote-strings
        (list (getenv "GLIMBER_EMACS_GDB") "-i=mi" "-nx"
              (concat "--eval-command=source " (getenv "GLIMBER_EMACS_SCRIPT"))
              (getenv "GLIMBER_EMACS_PROGRAM"))))
  (glimber-wait "gdb prompt" (lambda () (and gdb-prompt-name
                                             (null gdb-handler-list))))
  ;; What M-x gdb-display-locals-buffer opens; it is refreshed at each stop.
  (gdb-display-locals-buffer)
  ;; As typed at the (gdb) prompt of the gud buffer.
  (with-current-buffer gud-comint-buffer
    (gud-basic-call (concat "break " break))
    (gud-basic-call "run > program.out"))
  (glimber-wait "stop at the breakpoint" #'glimber-stopped-p)
  (glimber-wait (concat want " in the locals buffer")
                (lambda () (string-match-p (concat "^.* " (regexp-quote want) " ")
                                           (glimber-locals-text))))
  ;; Let the handler finish the rest of the buffer.
  (glimber-wait "the locals buffer settled" (lambda () (null gdb-handler-list)))
  (with-temp-file (getenv "GLIMBER_EMACS_OUT")
    (insert (glimber-locals-text)))
  (let ((console (with-current-buffer gud-comint-buffer (buffer-string))))
    (with-temp-file (concat (getenv "GLIMBER_EMACS_OUT") ".gud")
      (insert console)))
  (let ((process (get-buffer-process gud-comint-buffer)))
    (when process
      (set-process-query-on-exit-flag process nil)
      (delete-process process)))
  (kill-emacs 0))

;;; emacs_driver.el ends here
