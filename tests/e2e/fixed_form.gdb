break fixed_form.cbl:14
break fixed_form.cbl:15
run > program.out
echo <<<\n
glimber 2
echo >>>\n
continue
echo <<<\n
glimber
glimber 2
glimber 0
echo >>>\n
