break free_form.cbl:13
run > program.out
echo <<<\n
glimber 2
echo >>>\n
